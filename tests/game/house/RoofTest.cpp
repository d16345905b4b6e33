#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/house/Roof.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

// Seen from a gable end, the roof's outline rises straight from each eave to the ridge, the ridge
// standing the pitch's rise over the wall line: nothing of the roof (a gable's step, a slab's edge)
// shows above that line, and the roof narrows evenly towards the ridge.
TEST_F(RoofTest, FromAGableEndTheOutlineRisesStraightFromTheEavesToTheRidge) {
    const struct {
        const char* settings;
        float halfWidth, pitch, overhang;
    } roofs[] = {
        {R"("size": [20, 8], "pitch": 30, "overhang": 1, "thickness": 0.2)", 4, 30, 1},
        {R"("size": [12, 6], "pitch": 40, "overhang": 0.5, "thickness": 0.2)", 3, 40, 0.5f},
    };
    for (const auto& roof : roofs) {
        SCOPED_TRACE(roof.settings);
        GameObject* house = load(roof.settings);
        ASSERT_NE(house, nullptr);
        // Every drawn box of the roof, its corners seen along the ridge: (across, height).
        std::vector<std::array<Vec2, 8>> boxes;
        for (auto& o : fx.scene().objects()) {
            if (!o->transform().isChildOf(house->transform())) continue;
            for (MeshRenderer* mesh : o->getComponents<MeshRenderer>()) {
                const Mat4 m = mesh->shapeToWorld();
                std::array<Vec2, 8> corners{};
                for (int i = 0; i < 8; ++i) {
                    const Vec4 p = m * Vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1);
                    corners[static_cast<size_t>(i)] = {p.z - 5.0f, p.y - 3.0f};
                }
                boxes.push_back(corners);
            }
        }
        ASSERT_FALSE(boxes.empty());
        // The top of the outline at `across`: a box's outline is the hull of its corners, and its
        // top there lies on a segment between two of them.
        auto top = [&](float across) {
            float best = -1e9f;
            for (const auto& c : boxes)
                for (size_t a = 0; a < 8; ++a)
                    for (size_t b = 0; b < 8; ++b) {
                        if (!(c[a].x <= across && across <= c[b].x)) continue;
                        const float span = c[b].x - c[a].x;
                        const float t = span > 1e-6f ? (across - c[a].x) / span : 0.0f;
                        best = std::max(best, c[a].y + (c[b].y - c[a].y) * t);
                    }
            return best;
        };
        const float slope = std::tan(glm::radians(roof.pitch));
        const float ridge = top(0.0f);
        const float wallLine = top(roof.halfWidth);
        EXPECT_NEAR(ridge - wallLine, roof.halfWidth * slope, 2e-3f) << "the ridge's rise over the wall line";
        EXPECT_GT(wallLine, 0.2f) << "the roof rests on the wall tops, its thickness above them";
        EXPECT_LT(wallLine, 1.0f);
        float worst = 0.0f, worstAt = 0.0f;
        for (float across = -(roof.halfWidth + roof.overhang) + 0.1f; across < roof.halfWidth + roof.overhang - 0.1f;
             across += 0.05f) {
            const float off = std::abs(top(across) - (ridge - std::abs(across) * slope));
            if (off > worst) worst = off, worstAt = across;
        }
        EXPECT_LT(worst, 2e-3f) << "the outline leaves the slope by " << worst << " m at " << worstAt << " m across";
    }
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
