#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/house/Roof.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct RoofTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    GameObject* load(const std::string& settings) {
        if (!fx.loadJson(R"({"objects": [{"id": "roof", "name": "House", "transform": {"position": [10, 3, 5]},
            "components": [{"type": "Roof", )" +
                         settings + "}]}]}"))
            return nullptr;
        fx.step();
        return fx.find("House");
    }
    // World position of a point given in the box's own frame (offset, then the object's pose).
    static Vec3 worldPoint(const GameObject& piece, const MeshRenderer& mesh, Vec3 local) {
        return piece.transform().position() + piece.transform().rotation() * (mesh.settings.offset + local);
    }
};

} // namespace

TEST_F(RoofTest, TheSlabsMeetAtTheRidgeAndReachPastTheWallsByTheOverhang) {
    GameObject* house = load(R"("size": [20, 8], "pitch": 30, "overhang": 1, "thickness": 0.2)");
    ASSERT_NE(house, nullptr);
    const float rise = 4.0f * std::tan(glm::radians(30.0f));
    for (const char* name : {"RoofNorth", "RoofSouth"}) {
        GameObject* slab = fx.find(name);
        ASSERT_NE(slab, nullptr) << name;
        const MeshRenderer& mesh = *slab->getComponent<MeshRenderer>();
        EXPECT_NEAR(mesh.settings.size.x, 22.0f, 1e-4f) << "the slab overhangs both gables";
        const Vec3 half = mesh.settings.size * 0.5f;
        // The upper face's edges: along the ridge, and at the eave.
        const Vec3 ridge = worldPoint(*slab, mesh, {0.0f, half.y, -half.z});
        const Vec3 eave = worldPoint(*slab, mesh, {0.0f, half.y, half.z});
        EXPECT_NEAR(ridge.z, 5.0f, 1e-3f) << name;
        EXPECT_NEAR(std::abs(eave.z - 5.0f), 4.0f + 1.0f, 1e-3f) << name << ": the eave reaches the overhang";
        EXPECT_LT(eave.y, ridge.y) << name << ": slopes down";
        EXPECT_NEAR((ridge.y - eave.y) / std::abs(eave.z - ridge.z), std::tan(glm::radians(30.0f)), 1e-3f);
        // Above the wall line the slab's underside clears the gable's top at the wall.
        EXPECT_GT(ridge.y, 3.0f + rise) << name;
    }
    EXPECT_NE(fx.find("RoofNorth")->transform().rotation(), fx.find("RoofSouth")->transform().rotation());
}

TEST_F(RoofTest, GablesStepInWithTheSlopeAndTheRoofHasNoColliders) {
    GameObject* house = load(R"("size": [12, 6], "gableSteps": 5)");
    ASSERT_NE(house, nullptr);
    const float rise = 3.0f * std::tan(glm::radians(30.0f));
    for (const char* name : {"GableWest", "GableEast"}) {
        GameObject* gable = fx.find(name);
        ASSERT_NE(gable, nullptr) << name;
        EXPECT_NEAR(std::abs(gable->transform().position().x - 10.0f), 6.0f, 1e-4f);
        auto steps = gable->getComponents<MeshRenderer>();
        ASSERT_EQ(steps.size(), 5u);
        EXPECT_NEAR(steps.front()->settings.size.z, 6.0f, 1e-4f) << "full width at the wall tops";
        const MeshRenderer& top = *steps.back();
        EXPECT_NEAR(top.settings.offset.y + top.settings.size.y * 0.5f, rise, 1e-4f) << "the top step reaches the rise";
        for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i]->settings.size.z, steps[i - 1]->settings.size.z);
    }
    EXPECT_EQ(house->getComponent<Roof>()->pieceCount(), 2 + 2 * 5);
    for (auto& o : fx.scene().objects()) EXPECT_EQ(o->getComponent<Collider>(), nullptr) << o->name();
}

TEST_F(RoofTest, ASizeThatIsNotAFootprintOrASteepPitchFailsTheLoad) {
    for (const char* settings : {R"("size": [0, 6])", R"("pitch": 90)"}) {
        LoadResult r = fx.engine().loadSceneFromJson(
            std::string(R"({"objects": [{"id": "roof", "name": "House", "components": [{"type": "Roof", )") + settings +
                "}]}]}",
            "Bad");
        EXPECT_FALSE(r.ok()) << settings;
    }
}
