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
