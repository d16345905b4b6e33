#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/house/FloorPlan.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct FloorPlanTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    FloorPlan* load(const std::string& rows) {
        if (!fx.loadJson(R"({"objects": [{"id": "house", "name": "House",
            "components": [{"type": "FloorPlan", "rows": )" + rows + "}]}]}"))
            return nullptr;
        fx.step();
        return fx.find("House")->getComponent<FloorPlan>();
    }
    int count(const char* name) {
        int n = 0;
        for (auto& o : fx.scene().objects()) n += o->name() == name;
        return n;
    }
};

} // namespace

TEST_F(FloorPlanTest, NeighbouringCellsOfOneKindMergeIntoOneBox) {
    FloorPlan* plan = load(R"(["BBBBB", "B...B", "B...B", "BBBBB"])");
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(count("Floor"), 1);
    // The outer ring: top row, bottom row, and the two side runs between them.
    EXPECT_EQ(count("Wall"), 4);
    EXPECT_EQ(plan->pieceCount(), 5);
}

TEST_F(FloorPlanTest, TheFirstRowIsTheFarEdgeAndWallsStandOnTheFloor) {
    ASSERT_NE(load(R"(["#", "."])"), nullptr);
    Transform& wall = fx.find("Wall")->transform();
    Transform& floor = fx.find("Floor")->transform();
    EXPECT_GT(wall.position().z, floor.position().z);
    auto* box = fx.find("Wall")->getComponent<BoxCollider>();
    EXPECT_FLOAT_EQ(box->size().y, 3.0f + 0.2f); // wall height plus the floor slab it stands beside
    EXPECT_FLOAT_EQ(wall.position().y + box->size().y / 2, 3.0f);
}

TEST_F(FloorPlanTest, ADoorwayIsWalkableUnderItsLintel) {
    ASSERT_NE(load(R"(["BDB"])"), nullptr);
    EXPECT_EQ(count("Doorway"), 1);
    auto& physics = *fx.engine().service<PhysicsWorld>();
    physics.syncTransforms();
    // Through the doorway at head height nothing is hit; above the opening the lintel is.
    Vec3 door = fx.find("Doorway")->transform().position();
    EXPECT_FALSE(physics.raycast({door.x, 1.6f, door.z - 2}, {0, 0, 1}, 4).has_value());
    EXPECT_TRUE(physics.raycast({door.x, 2.6f, door.z - 2}, {0, 0, 1}, 4).has_value());
}

TEST_F(FloorPlanTest, ACharacterOutsideTheLegendIsALoadErrorNamingItsPlace) {
    LoadResult r = fx.engine().loadSceneFromJson(
        R"({"objects": [{"id": "h", "name": "H", "components": [{"type": "FloorPlan", "rows": ["B.B", "#?g"]}]}]})",
        "Plan");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("field 'rows': row 1, column 1: '?' is not in the legend"), std::string::npos)
        << r.message();
}
