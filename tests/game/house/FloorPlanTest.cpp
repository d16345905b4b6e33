#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/house/FloorPlan.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct FloorPlanTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    FloorPlan* load(const std::string& rows) {
        if (!fx.loadJson(R"({"objects": [{"id": "house", "name": "House",
            "components": [{"type": "FloorPlan", "rows": )" +
                         rows + "}]}]}"))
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

TEST_F(FloorPlanTest, AWindowsGlassStopsTheBodyButNotTheEyes) {
    // A window in the wall along x, between a room (south) and the garden (north).
    ASSERT_NE(load(R"(["ggg", "BWB", "..."])"), nullptr);
    ASSERT_EQ(count("Glass"), 1);
    auto& physics = *fx.engine().service<PhysicsWorld>();
    GameObject& body = fx.scene().createObject("Body");
    auto& capsule = body.addComponent<CharacterController>();
    capsule.setRadius(0.3f);
    capsule.setHeight(1.0f);
    Vec3 glass = fx.find("Glass")->transform().position();
    // The capsule floats at the height of the opening, in the room, and walks north into it.
    body.transform().setPosition({glass.x, 1.6f, glass.z - 1.0f});
    fx.step();
    for (int i = 0; i < 30; ++i) capsule.move({0, 0, 0.1f});
    EXPECT_LT(body.transform().position().z, glass.z - 0.5f) << "the body went into the opening";
    // Sight rays (the default mask) go through the opening; the pane is drawn thin across it.
    EXPECT_FALSE(physics.raycast({glass.x + 0.4f, 1.6f, glass.z - 3.0f}, {0, 0, 1}, 6).has_value());
    auto& pane = fx.find("Glass")->getComponent<MeshRenderer>()->settings;
    EXPECT_LT(pane.size.z, 0.1f);
    EXPECT_FLOAT_EQ(pane.size.x, 1.0f);
}

TEST_F(FloorPlanTest, WindowFramesAndFencePanelsAreOnlySeenAndTheFenceKeepsItsBox) {
    // A two-cell window in the wall along x, a one-cell window in the wall along z, and a fence
    // run of five cells along x.
    ASSERT_NE(load(R"(["=====", "BWWBB", "B...W", "BBBBB"])"), nullptr);
    std::vector<GameObject*> frames, panels;
    for (auto& o : fx.scene().objects()) {
        if (o->name() == "WindowFrame") frames.push_back(o.get());
        if (o->name() == "FencePanel") panels.push_back(o.get());
    }
    ASSERT_EQ(frames.size(), 3u) << "one frame a window cell";
    for (GameObject* f : frames) {
        EXPECT_EQ(f->getComponent<Collider>(), nullptr) << "a frame must not change cover or paths";
        auto& mesh = f->getComponent<MeshRenderer>()->settings;
        EXPECT_EQ(mesh.model, "window");
        Vec3 p = f->transform().position();
        EXPECT_NEAR(p.y, 1.0f, 1e-4f) << "the frame stands on the sill";
        // Each frame is centred on its own cell of the opening.
        EXPECT_NEAR(p.x - std::floor(p.x), 0.5f, 1e-4f);
        EXPECT_NEAR(p.z - std::floor(p.z), 0.5f, 1e-4f);
    }
    // The window in the x wall fills cells 1 and 2 of the second row (z in [2, 3)); the one in
    // the z wall is turned to run along z.
    int inXWall = 0;
    for (GameObject* f : frames) inXWall += std::abs(f->transform().position().z - 2.5f) < 1e-4f;
    EXPECT_EQ(inXWall, 2);
    for (GameObject* f : frames) {
        if (std::abs(f->transform().position().x - 4.5f) < 1e-4f) {
            EXPECT_NEAR(std::abs(f->transform().localEulerAngles().y), 90.0f, 1e-3f);
        }
    }

    GameObject* fence = fx.find("Fence");
    ASSERT_NE(fence, nullptr);
    auto* box = fence->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), Vec3(5.0f, 1.2f, 1.0f)) << "the fence's collider covers the whole run";
    EXPECT_FALSE(fence->getComponent<MeshRenderer>()->enabled()) << "the box is not drawn over the model";
    ASSERT_EQ(panels.size(), 3u) << "5 m in panels of at most 2 m";
    float reach = 0.0f;
    for (GameObject* p : panels) {
        EXPECT_EQ(p->getComponent<Collider>(), nullptr);
        EXPECT_EQ(p->getComponent<MeshRenderer>()->settings.model, "hedge");
        reach = std::max(reach, std::abs(p->transform().position().x - 2.5f));
    }
    EXPECT_NEAR(reach, 2.5f - 5.0f / 6.0f, 1e-4f) << "the panels share the run equally";
}

TEST_F(FloorPlanTest, TheSurfaceUnderAPointIsItsCellsFloorOnThisStoreyOnly) {
    // A storey raised to 3 m and moved 10 m along x: rows from the far (+z) edge.
    ASSERT_TRUE(fx.loadJson(R"({"objects": [{"id": "h", "name": "House", "transform": {"position": [10, 3, 0]},
        "components": [{"type": "FloorPlan", "rows": ["gr=", ".,c", "BD "]}]}]})"));
    fx.step();
    const FloorPlan& plan = *fx.find("House")->getComponent<FloorPlan>();
    struct Case {
        Vec3 at;
        FloorSurface expected;
    } cases[] = {
        {{10.5f, 3.0f, 2.5f}, FloorSurface::Grass}, {{11.5f, 3.0f, 2.5f}, FloorSurface::Gravel},
        {{12.5f, 3.1f, 2.5f}, FloorSurface::Grass}, {{10.5f, 3.0f, 1.5f}, FloorSurface::Wood},
        {{11.5f, 2.9f, 1.5f}, FloorSurface::Tile},  {{12.5f, 3.0f, 1.5f}, FloorSurface::Carpet},
        {{11.5f, 3.0f, 0.5f}, FloorSurface::Wood},  {{10.5f, 3.0f, 0.5f}, FloorSurface::None}, // wall
        {{12.5f, 3.0f, 0.5f}, FloorSurface::None},  {{9.5f, 3.0f, 1.5f}, FloorSurface::None},  // off the plan
        {{11.5f, 3.0f, -0.5f}, FloorSurface::None}, {{11.5f, 3.0f, 3.5f}, FloorSurface::None},
        {{11.5f, 0.0f, 1.5f}, FloorSurface::None},  {{11.5f, 6.2f, 1.5f}, FloorSurface::None}, // storeys below, above
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan.surfaceAt(c.at), c.expected) << c.at.x << ", " << c.at.y << ", " << c.at.z;
}
