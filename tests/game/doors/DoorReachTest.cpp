#include "game/doors/DoorReach.h"

#include "engine/core/Engine.h"
#include "game/doors/DoorControl.h"
#include "tests/game/doors/DoorTypes.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

// Two shipped doors at right angles 2.5 m apart, as a hall door and a kitchen door meet in a
// corner, one on the storey above the first, a store door behind a wall and a pantry door with a
// wardrobe (its collider on a child object) standing just in front of it; the player carries the
// reach.
const char* kHallScene = R"({"objects": [
  {"template": "AnimatedDoor", "name": "HallDoor", "transform": {"position": [0, 0, 0]}},
  {"template": "AnimatedDoor", "name": "KitchenDoor", "transform": {"position": [2, 0, 1.5], "rotation": [0, -90, 0]}},
  {"template": "AnimatedDoor", "name": "AtticDoor", "transform": {"position": [0, 3, 0]}},
  {"template": "AnimatedDoor", "name": "StoreDoor", "transform": {"position": [-3, 0, 1.5], "rotation": [0, 90, 0]}},
  {"name": "Wall", "transform": {"position": [-1.8, 1, 1.5]}, "components": [{"type": "BoxCollider", "size": [0.2, 2.5, 3]}]},
  {"template": "AnimatedDoor", "name": "PantryDoor", "transform": {"position": [8, 0, 0]}},
  {"name": "Wardrobe", "transform": {"position": [8, 0, 0.7]},
   "children": [{"name": "Carcass", "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [0.6, 2, 0.4]}]}]},
  {"name": "Player", "tag": "Player", "transform": {"position": [0, 0.4, 5]},
   "components": [{"type": "DoorReach", "Reach": 2}]}
]})";

void registerTypes(Engine& engine) {
    sneak::testing::registerDoorTypes(engine);
    DoorReach::registerType(engine.registry());
}

struct DoorReachTest : ::testing::Test {
    SceneFixture fx{registerTypes};
    DoorReach* reach = nullptr;
    std::vector<std::string> heard;

    void SetUp() override {
        ASSERT_TRUE(fx.loadJson(kHallScene));
        reach = fx.find("Player")->getComponent<DoorReach>();
        fx.step();
        reach->onChange([this](DoorControl* d) { heard.push_back(d ? d->gameObject().name() : "none"); });
    }

    /// Stands the player at (x, z) facing `yaw` degrees (0 looks along +z) and runs a frame.
    std::string doorAt(float x, float z, float yaw) {
        Transform& t = fx.find("Player")->transform();
        t.setPosition(Vec3(x, 0.4f, z));
        t.setRotation(angleAxis(yaw, vec3::up));
        fx.step();
        DoorControl* d = reach->door();
        return d ? d->gameObject().name() : "none";
    }
};

} // namespace

TEST_F(DoorReachTest, TheButtonWorksTheNearestDoorAheadWithinTwoMetresOnHisStorey) {
    struct Case {
        const char* where;
        float x, z, yaw;
        const char* door;
    } cases[] = {
        {"1.8 m in front of the hall door, facing it", 0, 1.8f, 180, "HallDoor"},
        {"2.3 m in front of it: out of reach", 0, 2.3f, 180, "none"},
        {"1.4 m from it, turned away", 0, 1.4f, 0, "none"},
        {"standing in the doorway, turned away", 0, 0.3f, 0, "HallDoor"},
        {"between the two, facing the kitchen door", 1.0f, 1.2f, 90, "KitchenDoor"},
        {"between the two, facing the hall door", 1.0f, 1.2f, 180, "HallDoor"},
        {"nearer the kitchen door, both ahead", 0.5f, 1.7f, 180, "KitchenDoor"},
        {"nearer the hall door, both ahead", 0.6f, 1.2f, 150, "HallDoor"},
        {"1.6 m from the store door, with a wall between", -1.4f, 1.5f, 270, "none"},
        {"0.8 m in front of the store door", -2.2f, 1.5f, 270, "StoreDoor"},
        {"1.8 m in front of the pantry door, the wardrobe between", 8, 1.8f, 180, "none"},
        {"beside the wardrobe, the pantry door in sight", 9.6f, 0.6f, 260, "PantryDoor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(doorAt(c.x, c.z, c.yaw), c.door);
    }
    // Upstairs, right above the hall door, only the attic door is in reach.
    Transform& t = fx.find("Player")->transform();
    t.setPosition(Vec3(0, 3.4f, 1.0f));
    t.setRotation(angleAxis(180.0f, vec3::up));
    fx.step();
    ASSERT_NE(reach->door(), nullptr);
    EXPECT_EQ(reach->door()->gameObject().name(), "AtticDoor");
}

TEST_F(DoorReachTest, EveryChangeIsToldOnceAndStandingStillTellsNothing) {
    doorAt(0, 1.8f, 180);
    doorAt(0, 1.6f, 180);
    doorAt(1.0f, 1.2f, 90);
    doorAt(1.0f, 1.2f, 90);
    doorAt(0, 4.0f, 180);
    EXPECT_EQ(heard, (std::vector<std::string>{"HallDoor", "KitchenDoor", "none"}));
}
