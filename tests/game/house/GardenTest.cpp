/*
 * Grows gardens from a JSON scene around one fixed plot and checks where the plants and the lawn
 * end up. Each test builds its own GrownGarden, whose constructor loads the scene, steps it once
 * and then collects the plant positions that the tests measure. The plot spans x 0 to 20 and z 0
 * to 10, so a ring of 6 ends at x -6 and 26 and at z -6 and 16.
 */
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/house/Garden.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

// Loads a garden around a 20 × 10 plot centred at (10, 0, 5) and lists where its plants stand.
struct GrownGarden {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    // Stays null when the scene fails to load, and places stays empty, so a test must assert on
    // one of them before relying on the rest.
    Garden* garden = nullptr;
    std::vector<Vec3> places;

    explicit GrownGarden(int seed, int trees = 12, int bushes = 9) {
        if (!fx.loadJson(R"({"objects": [{"name": "Garden", "transform": {"position": [10, 0, 5]},
            "components": [{"type": "Garden", "size": [20, 10], "ring": 6, "trees": )" +
                         std::to_string(trees) + R"(, "bushes": )" + std::to_string(bushes) + R"(, "seed": )" +
                         std::to_string(seed) + "}]}]}"))
            return;
        fx.step();
        garden = fx.find("Garden")->getComponent<Garden>();
        for (auto& o : fx.scene().objects())
            if (o->name() == "Plant") places.push_back(o->transform().position());
    }
};

} // namespace

TEST(GardenTest, PlantsGrowInTheRingAroundThePlotAndNothingCollides) {
    GrownGarden g(7);
    ASSERT_NE(g.garden, nullptr);
    EXPECT_EQ(g.garden->plantCount(), 21);
    ASSERT_EQ(g.places.size(), 21u);
    for (const Vec3& p : g.places) {
        const float dx = std::abs(p.x - 10.0f), dz = std::abs(p.z - 5.0f);
        // Being clear of the plot along one axis is enough: a plant at (22, 5) has dx 12 and dz 0
        // and still stands in the ring.
        EXPECT_TRUE(dx >= 10.0f || dz >= 5.0f) << "a plant inside the plot at " << p.x << ", " << p.z;
        EXPECT_LE(dx, 16.0f);
        EXPECT_LE(dz, 11.0f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
    int models = 0;
    for (auto& o : g.fx.scene().objects()) {
        EXPECT_EQ(o->getComponent<Collider>(), nullptr) << o->name() << ": the garden is only seen";
        // The lawn is drawn by MeshRenderers too, so only those naming a model count as plants.
        if (auto* mesh = o->getComponent<MeshRenderer>(); mesh && !mesh->settings.model.empty()) ++models;
    }
    EXPECT_EQ(models, 21);
}

TEST(GardenTest, AThickGardenFillsTheWholeRingOnEverySideAndNeverLeavesIt) {
    // 500 plants round the 20 × 10 plot with a 6 m ring: every band of the ring gets some, right
    // out to its outer edge, and none stands past it.
    GrownGarden g(11, 250, 250);
    ASSERT_EQ(g.places.size(), 500u);
    int west = 0, east = 0, south = 0, north = 0, outerX = 0, outerZ = 0, outside = 0;
    for (const Vec3& p : g.places) {
        const float x = p.x - 10.0f, z = p.z - 5.0f;
        outside += std::abs(x) > 16.0f || std::abs(z) > 11.0f;
        // A plant in a corner of the ring counts for two bands: x = -12, z = -7 adds to both west
        // and south.
        west += x < -10.0f;
        east += x > 10.0f;
        south += z < -5.0f;
        north += z > 5.0f;
        outerX += std::abs(x) > 15.0f;
        outerZ += std::abs(z) > 10.0f;
    }
    EXPECT_EQ(outside, 0) << "plants past the ring's outer edge";
    // Spread evenly, the west band (6 × 22 of the ring's 504 square metres) would hold about 131
    // of the 500 plants, so 30 leaves ample room for chance.
    for (int band : {west, east, south, north}) EXPECT_GT(band, 30);
    EXPECT_GT(outerX, 10) << "the ring's outer edge along x is reached";
    EXPECT_GT(outerZ, 10) << "the ring's outer edge along z is reached";
}

TEST(GardenTest, TheLawnCoversTheRingAndLeavesThePlotToItsOwnGrass) {
    // The plot lays its own grass: a lawn under all of it would be drawn for nothing. A table of
    // points (plot centred at (10, 5), 20 × 10, ring 6): covered or not, and by one strip only.
    GrownGarden g(1);
    ASSERT_NE(g.garden, nullptr);
    GameObject* ground = g.fx.find("GardenGround");
    ASSERT_NE(ground, nullptr);
    std::vector<std::pair<Vec3, Vec3>> boxes;
    for (MeshRenderer* mesh : ground->getComponents<MeshRenderer>()) {
        // Adds the offset without turning or scaling it, which holds only while the ground object
        // has no rotation or scale.
        const Vec3 centre = ground->transform().position() + mesh->settings.offset;
        boxes.emplace_back(centre - 0.5f * mesh->settings.size, centre + 0.5f * mesh->settings.size);
        EXPECT_LT(boxes.back().second.y, 0.0f) << "the lawn lies below the plot's floors";
    }
    auto strips = [&](float x, float z) {
        int n = 0;
        // Both bounds are inclusive, so a point on the seam of two strips would count twice;
        // sample points must keep off the seams.
        for (const auto& [lo, hi] : boxes) n += x >= lo.x && x <= hi.x && z >= lo.z && z <= hi.z;
        return n;
    };
    struct Case {
        const char* where;
        float x, z;
        int strips;
    };
    // The lawn reaches a little under the plot: 0.5 m inside the west edge is still covered, 2 m
    // inside is not.
    const Case cases[] = {
        {"the outer corner", -5.9f, -5.9f, 1},   {"past the ring", -6.5f, 5.0f, 0},
        {"beside the plot", 25.0f, 5.0f, 1},     {"in front of the plot", 10.0f, -0.5f, 1},
        {"the plot's middle", 10.0f, 5.0f, 0},   {"2 m inside its edge", 2.0f, 5.0f, 0},
        {"just inside its edge", 0.5f, 5.0f, 1}, {"a corner of the plot", 19.8f, 9.8f, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(strips(c.x, c.z), c.strips) << c.where;
}

TEST(GardenTest, TheSeedDecidesTheGarden) {
    GrownGarden a(3), again(3), other(4);
    ASSERT_EQ(a.places.size(), again.places.size());
    // Compared exactly and by index, so one seed must repeat the order of the plants as well as
    // their places.
    for (size_t i = 0; i < a.places.size(); ++i) EXPECT_EQ(a.places[i], again.places[i]);
    ASSERT_EQ(a.places.size(), other.places.size());
    int moved = 0;
    for (size_t i = 0; i < a.places.size(); ++i) moved += a.places[i] != other.places[i];
    EXPECT_GT(moved, 15) << "another seed grows another garden";
}
