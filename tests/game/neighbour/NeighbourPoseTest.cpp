#include "game/neighbour/NeighbourPose.h"

#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;

namespace {

// The shipped neighbour: his figure's Animator learns of the hunt at the sighting and of the
// catch, and plays the grab from the catch on.
TEST(NeighbourPoseTest, TheFigureHuntsFromTheSightingAndGrabsAtTheCatch) {
    NeighbourRoom room([](json& s) {
        NeighbourRoom::object(s, "neighbour")["overrides"][0]["settings"]["Waypoints"] = json::array();
        NeighbourRoom::object(s, "player")["transform"]["position"] = json::array({0, 0.45, -2});
        NeighbourRoom::object(s, "neighbour")["transform"]["position"] = json::array({0, 0, -8});
        NeighbourRoom::object(s, "neighbour")["transform"]["rotation"] = json::array({0, 0, 0});
    });
    ASSERT_TRUE(room.loaded());
    ASSERT_NE(room.neighbour->getComponent<NeighbourPose>(), nullptr);
    EXPECT_FALSE(room.animator->getBool("Hunting"));
    room.fx.step(2);
    ASSERT_TRUE(room.ai->alerted());
    EXPECT_TRUE(room.animator->getBool("Hunting"));
    EXPECT_FALSE(room.animator->getBool("Caught"));
    EXPECT_TRUE(room.animator->isInState("Move") || room.animator->isInState("LookAround"));

    ASSERT_TRUE(room.fx.stepUntil([&] { return room.controller->m_IsCaught; }, 600));
    room.fx.stepSeconds(1.0);
    EXPECT_TRUE(room.animator->getBool("Caught"));
    EXPECT_TRUE(room.animator->isInState("Grab"));
}

} // namespace

namespace {

// Standing on his round with the player close behind him, unseen, he turns his head now and then;
// with the player far off he just stands.
TEST(NeighbourPoseTest, StandingWithThePlayerCloseBehindHimHeLooksAboutSuspiciously) {
    const struct {
        const char* what;
        float playerZ;
        bool suspicious;
    } cases[] = {
        {"3 m behind him", -5.0f, true},
        {"7 m behind him", -9.0f, false},
    };
    for (const auto& c : cases) {
        NeighbourRoom room([&](json& s) {
            NeighbourRoom::object(s, "neighbour")["overrides"][0]["settings"]["Waypoints"] = json::array();
            NeighbourRoom::object(s, "player")["transform"]["position"] = json::array({3, 0.45, c.playerZ});
            NeighbourRoom::object(s, "neighbour")["transform"]["position"] = json::array({3, 0, -2});
            NeighbourRoom::object(s, "neighbour")["transform"]["rotation"] = json::array({0, 0, 0});
        });
        ASSERT_TRUE(room.loaded()) << c.what;
        room.fx.stepSeconds(1.0);
        ASSERT_FALSE(room.ai->alerted()) << c.what;
        EXPECT_EQ(room.animator->getBool("Suspicious"), c.suspicious) << c.what;
        EXPECT_EQ(room.animator->isInState("Suspicious"), c.suspicious) << c.what;
    }
}

} // namespace
