#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/house/Roof.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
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
    GameObject* house = load(R"("size": [20, 8], "pitch": 30, "overhang": 1, "thickness": 0.2, "hipped": false)");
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

TEST_F(RoofTest, GablesAreBrickTrianglesUpToTheSlopeAndTheRoofHasNoColliders) {
    GameObject* house = load(R"("size": [12, 6], "hipped": false)");
    ASSERT_NE(house, nullptr);
    const float rise = 3.0f * std::tan(glm::radians(30.0f));
    for (const char* name : {"GableWest", "GableEast"}) {
        GameObject* gable = fx.find(name);
        ASSERT_NE(gable, nullptr) << name;
        const MeshRenderer& wall = *gable->getComponent<MeshRenderer>();
        EXPECT_EQ(wall.settings.mesh, MeshKind::Wedge);
        EXPECT_EQ(wall.settings.surface, "brick");
        // Flush with the end wall, full width at the wall tops, up to the rise at the ridge.
        EXPECT_NEAR(std::abs(gable->transform().position().x - 10.0f) + 0.5f * wall.settings.size.x, 6.0f, 1e-4f);
        EXPECT_NEAR(wall.settings.size.z, 6.0f, 1e-4f);
        EXPECT_NEAR(wall.settings.offset.y + 0.5f * wall.settings.size.y, rise, 1e-4f);
    }
    EXPECT_EQ(house->getComponent<Roof>()->pieceCount(), 4);
    for (auto& o : fx.scene().objects()) EXPECT_EQ(o->getComponent<Collider>(), nullptr) << o->name();
}

TEST_F(RoofTest, AHippedRoofSlopesToEveryEaveFromOneRidgeAlongTheLongerSide) {
    // A 20 x 8 footprint with 1 m of overhang: 22 x 10 at the eaves, so a 12 m ridge and a
    // 5 m hip at each end, all faces at 30 degrees.
    struct Case {
        const char* size;
        Vec3 ridgeAlong; ///< world direction of the ridge
    } cases[] = {{"[20, 8]", {1, 0, 0}}, {"[8, 20]", {0, 0, 1}}};
    for (const Case& c : cases) {
        GameObject* house = load(std::string(R"("pitch": 30, "overhang": 1, "size": )") + c.size);
        ASSERT_NE(house, nullptr);
        const float rise = 5.0f * std::tan(glm::radians(30.0f));
        const Vec3 top{10.0f, 3.0f + rise, 5.0f};
        GameObject* body = fx.find("RoofRidge");
        ASSERT_NE(body, nullptr);
        const MeshRenderer& prism = *body->getComponent<MeshRenderer>();
        EXPECT_EQ(prism.settings.mesh, MeshKind::Wedge);
        EXPECT_LT(glm::length(prism.settings.size - Vec3(12.0f, rise, 10.0f)), 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(body->transform().rotation() * Vec3(1, 0, 0), c.ridgeAlong)), 1.0f, 1e-4f);
        // Each hip's apex (its −x edge's top) is an end of the ridge, 6 m either side of the middle.
        std::vector<Vec3> apexes;
        for (const char* name : {"RoofEndEast", "RoofEndWest"}) {
            GameObject* end = fx.find(name);
            ASSERT_NE(end, nullptr) << name;
            const MeshRenderer& hip = *end->getComponent<MeshRenderer>();
            EXPECT_EQ(hip.settings.mesh, MeshKind::Hip);
            EXPECT_LT(glm::length(hip.settings.size - Vec3(5.0f, rise, 10.0f)), 1e-4f);
            apexes.push_back(worldPoint(*end, hip, hip.settings.size * Vec3(-0.5f, 0.5f, 0.0f)));
            // The far edge of the hip is the end eave, 11 m out from the middle.
            const Vec3 eave = worldPoint(*end, hip, hip.settings.size * Vec3(0.5f, -0.5f, 0.0f));
            EXPECT_NEAR(glm::length(eave - Vec3(10, 3, 5)), 11.0f, 1e-3f) << name;
        }
        for (const Vec3& a : apexes)
            EXPECT_NEAR(glm::length(a - (top + 6.0f * glm::sign(glm::dot(a - top, c.ridgeAlong)) * c.ridgeAlong)), 0.0f,
                        1e-3f);
        EXPECT_GT(glm::dot(apexes[0] - apexes[1], c.ridgeAlong) * glm::dot(apexes[0] - top, c.ridgeAlong), 0.0f);
        EXPECT_EQ(house->getComponent<Roof>()->pieceCount(), 3);
    }
}

// Seen from a gable end, a gabled roof's outline rises straight from each eave to the ridge, the
// ridge standing the pitch's rise over the wall line: nothing of the roof (a gable's top, a slab's
// edge) shows above that line, and the roof narrows evenly towards the ridge.
TEST_F(RoofTest, FromAGableEndTheOutlineRisesStraightFromTheEavesToTheRidge) {
    const struct {
        const char* settings;
        float halfWidth, pitch, overhang;
    } roofs[] = {
        {R"("size": [20, 8], "pitch": 30, "overhang": 1, "thickness": 0.2, "hipped": false)", 4, 30, 1},
        {R"("size": [12, 6], "pitch": 40, "overhang": 0.5, "thickness": 0.2, "hipped": false)", 3, 40, 0.5f},
    };
    for (const auto& roof : roofs) {
        SCOPED_TRACE(roof.settings);
        GameObject* house = load(roof.settings);
        ASSERT_NE(house, nullptr);
        // Every drawn shape of the roof (a box, a gable's wedge), its corners seen along the ridge:
        // (across, height).
        std::vector<std::vector<Vec2>> boxes;
        for (auto& o : fx.scene().objects()) {
            if (!o->transform().isChildOf(house->transform())) continue;
            for (MeshRenderer* mesh : o->getComponents<MeshRenderer>()) {
                const Mat4 m = mesh->shapeToWorld();
                std::vector<Vec2> corners;
                for (const MeshVertex& v : MeshBuilder::build(mesh->settings.mesh).vertices) {
                    const Vec4 p = m * Vec4(v.position, 1);
                    corners.push_back({p.z - 5.0f, p.y - 3.0f});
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
                for (size_t a = 0; a < c.size(); ++a)
                    for (size_t b = 0; b < c.size(); ++b) {
                        if (!(c[a].x <= across && across <= c[b].x)) continue;
                        const float span = c[b].x - c[a].x;
                        const float t = span > 1e-6f ? (across - c[a].x) / span : 0.0f;
                        best = std::max(best, c[a].y + (c[b].y - c[a].y) * t);
                    }
            return best;
        };
        // What the shapes hold at `across`, from bottom to top, each as [low, high].
        auto column = [&](float across) {
            std::vector<std::pair<float, float>> spans;
            for (const auto& c : boxes) {
                float lo = 1e9f, hi = -1e9f;
                for (size_t a = 0; a < c.size(); ++a)
                    for (size_t b = 0; b < c.size(); ++b) {
                        if (!(c[a].x <= across && across <= c[b].x)) continue;
                        const float span = c[b].x - c[a].x;
                        const float t = span > 1e-6f ? (across - c[a].x) / span : 0.0f;
                        const float y = c[a].y + (c[b].y - c[a].y) * t;
                        lo = std::min(lo, y);
                        hi = std::max(hi, y);
                    }
                if (lo <= hi) spans.emplace_back(lo, hi);
            }
            std::sort(spans.begin(), spans.end());
            return spans;
        };
        const float slope = std::tan(glm::radians(roof.pitch));
        const float ridge = top(0.0f);
        // Seen from the gable end, the brick and the slabs are one solid from the wall tops up: no
        // slit of sky between the gable's top and the roof's underside.
        float widestGap = 0.0f, gapAt = 0.0f;
        for (float across = -roof.halfWidth + 0.05f; across < roof.halfWidth - 0.05f; across += 0.05f) {
            float reached = 0.0f;
            for (const auto& [lo, hi] : column(across)) {
                if (lo > reached + 1e-3f && lo - reached > widestGap) widestGap = lo - reached, gapAt = across;
                reached = std::max(reached, hi);
            }
        }
        EXPECT_LT(widestGap, 2e-3f) << "a slit of " << widestGap << " m under the roof at " << gapAt << " m across";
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
