// After a chase the neighbour goes back to his round: patrol speed, no chase, the next waypoint.
#include "game/neighbour/NeighborAI.h"

#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

#include <string>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;
using sneak::testing::RoomEdit;

namespace {

const Vec3 kPen(-3.0f, 0.45f, -7.0f); // 4 m ahead of his first waypoint, behind a knee-high fence

} // namespace

TEST(PatrolReturnTest, AfterTheAlertHeWalksOnToTheNextWaypointAtPatrolSpeed) {
    NeighbourRoom room([](json& s) {
        json& neighbour = NeighbourRoom::object(s, "neighbour");
        // Long enough to reach the booth walls from anywhere in the room, so the ray always hits.
        neighbour["overrides"][0]["settings"]["SightRange"] = 30.0;
        // An agent speed of its own, so setting the patrol speed shows.
        neighbour["overrides"].push_back({{"component", "NavMeshAgent"}, {"settings", {{"speed", 3.0}}}});
        RoomEdit::hidePlayer(s);
        RoomEdit::pen(s, kPen);
    });
    ASSERT_TRUE(room.loaded());
    ASSERT_FLOAT_EQ(room.agent->speed(), 3.0f);

    // He starts on the first waypoint and pauses there; the hidden player's ray meets a wall.
    room.fx.step(30);
    ASSERT_TRUE(room.ai->waiting());
    ASSERT_EQ(room.ai->waypointIndex(), 1);
    EXPECT_FLOAT_EQ(room.agent->speed(), 2.0f);

    // Seen during the pause: the pause is over at once and he runs.
    room.placePlayer(kPen);
    room.fx.step();
    ASSERT_TRUE(room.ai->alerted());
    const double sightedAt = room.fx.engine().time().time;
    EXPECT_FALSE(room.ai->waiting());
    EXPECT_TRUE(room.ai->chasing());
    EXPECT_FLOAT_EQ(room.agent->speed(), 4.0f);

    // Back into the booth just before the alert ends.
    while (room.fx.engine().time().time < sightedAt + 12.5) room.fx.step();
    ASSERT_TRUE(room.ai->alerted());
    room.placePlayer(RoomEdit::kBooth);
    ASSERT_TRUE(room.fx.stepUntil([&] { return !room.ai->alerted(); }, 60));
    // The alert ended after his update; the next one sees only the booth's wall.
    room.fx.step();
    EXPECT_FALSE(room.controller->m_IsCaught);
    EXPECT_FALSE(room.ai->chasing());
    EXPECT_FALSE(room.ai->waiting());
    EXPECT_FLOAT_EQ(room.agent->speed(), 2.0f);

    room.fx.step();
    const Vec3 d = room.agent->destination();
    EXPECT_NEAR(d.x, 7.0f, 1e-3f);
    EXPECT_NEAR(d.z, -7.0f, 1e-3f);
    EXPECT_EQ(room.ai->waypointIndex(), 1);
}
