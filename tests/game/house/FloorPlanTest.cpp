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
#include <map>
#include <string>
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
    // A storey raised to 3 m and moved 10 m along x: rows from the far (+z) edge; a room kind
    // gives its floor (hall, kitchen, bedroom, garage, attic, bathroom).
    ASSERT_TRUE(fx.loadJson(R"({"objects": [{"id": "h", "name": "House", "transform": {"position": [10, 3, 0]},
        "components": [{"type": "FloorPlan", "rows": ["gr=p", ".ksa", "BD b"]}]}]})"));
    fx.step();
    const FloorPlan& plan = *fx.find("House")->getComponent<FloorPlan>();
    struct Case {
        Vec3 at;
        FloorSurface expected;
    } cases[] = {
        {{10.5f, 3.0f, 2.5f}, FloorSurface::Grass},
        {{11.5f, 3.0f, 2.5f}, FloorSurface::Gravel},
        {{12.5f, 3.1f, 2.5f}, FloorSurface::Grass},
        {{10.5f, 3.0f, 1.5f}, FloorSurface::Wood},
        {{11.5f, 2.9f, 1.5f}, FloorSurface::Tile},
        {{12.5f, 3.0f, 1.5f}, FloorSurface::Carpet},
        {{11.5f, 3.0f, 0.5f}, FloorSurface::Wood},
        {{10.5f, 3.0f, 0.5f}, FloorSurface::None}, // wall
        {{12.5f, 3.0f, 0.5f}, FloorSurface::None},
        {{9.5f, 3.0f, 1.5f}, FloorSurface::None}, // off the plan
        {{13.5f, 3.0f, 2.5f}, FloorSurface::Concrete},
        {{13.5f, 3.0f, 1.5f}, FloorSurface::Wood}, // attic
        {{13.5f, 3.0f, 0.5f}, FloorSurface::Tile},
        {{14.5f, 3.0f, 0.5f}, FloorSurface::None},
        {{11.5f, 3.0f, -0.5f}, FloorSurface::None},
        {{11.5f, 3.0f, 3.5f}, FloorSurface::None},
        {{11.5f, 0.0f, 1.5f}, FloorSurface::None},
        {{11.5f, 6.2f, 1.5f}, FloorSurface::None}, // storeys below, above
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan.surfaceAt(c.at), c.expected) << c.at.x << ", " << c.at.y << ", " << c.at.z;
}

namespace {

/// The drawn-only finishes of a plan: one box each, in the plan's space (the plan stands at 0).
struct Finish {
    Vec3 lo, hi;
    std::string surface;
};

std::vector<Finish> finishesOf(SceneFixture& fx) {
    std::vector<Finish> out;
    GameObject* finishes = fx.find("Finishes");
    if (!finishes) return out;
    EXPECT_EQ(finishes->getComponent<Collider>(), nullptr) << "finishes must not change paths, cover or sight";
    for (MeshRenderer* m : finishes->getComponents<MeshRenderer>())
        out.push_back({m->settings.offset - 0.5f * m->settings.size, m->settings.offset + 0.5f * m->settings.size,
                       m->settings.surface});
    return out;
}

} // namespace

TEST_F(FloorPlanTest, EachWallFaceWearsTheFinishOfTheRoomItLooksIntoAndEveryRoomHasItsCeiling) {
    // A living room and a kitchen on either side of an inner wall, a bathroom below the
    // kitchen; outer walls and a window all round.
    const std::vector<std::string> rows{"BBWBBB", "Bll#kB", "Bll#kW", "BBB#bB", "BBBBBB"};
    std::string json = "[";
    for (const std::string& r : rows) json += (json.size() > 1 ? ", \"" : "\"") + r + "\"";
    ASSERT_NE(load(json + "]"), nullptr);
    const std::map<char, std::string> wallFinish{{'l', "wallpaper_stripes"}, {'k', "wall_tiles"}, {'b', "wall_tiles"}};
    const std::vector<Finish> finishes = finishesOf(fx);
    const int height = static_cast<int>(rows.size());
    auto cellAt = [&](float x, float z) {
        int c = static_cast<int>(std::floor(x)), r = height - 1 - static_cast<int>(std::floor(z));
        return r >= 0 && r < height && c >= 0 && c < 6 ? rows[static_cast<size_t>(r)][static_cast<size_t>(c)] : ' ';
    };
    // Every face between a room cell and a wall cell is covered, at mid-height, by a thin box
    // standing in the room that wears the room's finish; none of them is the outside brick.
    int faces = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < 6; ++c) {
            const char room = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!wallFinish.count(room)) continue;
            const Vec3 middle{c + 0.5f, 0.5f, height - r - 0.5f};
            for (Vec3 step : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
                const char wall = cellAt(middle.x + step.x, middle.z + step.z);
                if (wall != 'B' && wall != '#' && wall != 'W') continue;
                ++faces;
                const Vec3 face = middle + 0.495f * step;
                bool covered = false;
                for (const Finish& f : finishes)
                    if (glm::all(glm::lessThanEqual(f.lo, face)) && glm::all(glm::greaterThanEqual(f.hi, face))) {
                        covered = true;
                        EXPECT_EQ(f.surface, wallFinish.at(room)) << "the face of cell " << r << "," << c;
                    }
                EXPECT_TRUE(covered) << "cell " << r << "," << c << " towards " << step.x << "," << step.z;
            }
        }
    EXPECT_EQ(faces, 16);
    for (const Finish& f : finishes) EXPECT_NE(f.surface, "brick");
    // Each room has a ceiling just under the wall tops, over exactly its own cells.
    for (char room : {'l', 'k', 'b'}) {
        int cells = 0;
        float area = 0.0f;
        for (const std::string& r : rows) cells += static_cast<int>(std::count(r.begin(), r.end(), room));
        for (const Finish& f : finishes)
            if (f.lo.y > 2.9f && cellAt(0.5f * (f.lo.x + f.hi.x), 0.5f * (f.lo.z + f.hi.z)) == room)
                area += (f.hi.x - f.lo.x) * (f.hi.z - f.lo.z);
        EXPECT_NEAR(area, static_cast<float>(cells), 1e-3f) << room;
    }
}

TEST_F(FloorPlanTest, ADoorFrameClosesTheOpeningDownToTheDoorAndOnlyIsSeen) {
    ASSERT_NE(load(R"(["sss", "#D#", "lll"])"), nullptr);
    auto& physics = *fx.engine().service<PhysicsWorld>();
    physics.syncTransforms();
    // Drawn: something covers the opening between the door's top (2.1 m) and the lintel (2.3 m).
    bool head = false;
    for (const Finish& f : finishesOf(fx))
        head |= f.lo.y <= 2.1f + 1e-4f && f.hi.y >= 2.3f && f.lo.x <= 1.5f && f.hi.x >= 1.5f && f.lo.z <= 1.0f &&
                f.hi.z >= 2.0f;
    EXPECT_TRUE(head);
    // Felt: the opening is as tall as before.
    EXPECT_FALSE(physics.raycast({1.5f, 2.2f, -1.0f}, {0, 0, 1}, 5).has_value());
}

TEST_F(FloorPlanTest, AnAtticHasAPitchedCeilingAndNoSlabWhileOtherRoomsKeepTheirs) {
    ASSERT_TRUE(fx.loadJson(R"({"objects": [{"id": "h", "name": "House", "components": [{"type": "FloorPlan",
        "ceiling": true, "rows": ["BBBBBBB", "Baaa#sB", "Baaa#sB", "Baaa#sB", "Baaa#sB", "BBBBBBB"]}]}]})"));
    fx.step();
    auto& physics = *fx.engine().service<PhysicsWorld>();
    physics.syncTransforms();
    EXPECT_FALSE(physics.raycast({2.5f, 1.0f, 3.0f}, {0, 1, 0}, 10).has_value()) << "no slab over the attic";
    EXPECT_TRUE(physics.raycast({5.5f, 1.0f, 3.0f}, {0, 1, 0}, 10).has_value()) << "the bedroom's slab";
    // Two boards rise from the attic's walls along x to a ridge over its middle (z = 3).
    std::vector<GameObject*> slopes;
    for (auto& o : fx.scene().objects())
        if (o->name() == "AtticSlope") slopes.push_back(o.get());
    ASSERT_EQ(slopes.size(), 2u);
    for (GameObject* s : slopes) {
        EXPECT_EQ(s->getComponent<Collider>(), nullptr);
        const Transform& t = s->transform();
        const float half = 0.5f * s->getComponent<MeshRenderer>()->settings.size.z;
        const Vec3 upper = t.position() + t.forward() * (t.position().z < 3.0f ? half : -half);
        EXPECT_NEAR(upper.z, 3.0f, 1e-3f);
        EXPECT_GT(upper.y, t.position().y + 0.5f) << "the board rises towards the ridge";
        EXPECT_NEAR(std::abs(t.position().z - 3.0f), 1.0f, 1e-3f);
    }
}
