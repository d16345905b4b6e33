// The renderer's mesh cache and view batcher on their own. The cache's meshes live on the GPU, so
// the fixture's hidden window gives them a context.

#include "tests/engine/render/GlWindowTest.h"

#include "engine/render/GpuMeshCache.h"
#include "engine/render/Model.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/ViewBatcher.h"
#include "engine/render/ViewScale.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

namespace sneak::testing {
namespace {

class RenderPassTest : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        m_meshes = std::make_unique<GpuMeshCache>("");
        m_meshes->createShapeMeshes();
    }
    void TearDown() override {
        m_meshes.reset();
        GlWindowTest::TearDown();
    }
    MeshRenderer& model(const char* name, Vec3 position) {
        MeshRenderer& r = box("Model", position);
        r.settings.model = name;
        return r;
    }
    MeshRenderer& shape(Vec3 position, MeshKind mesh = MeshKind::Box, SurfacePattern pattern = SurfacePattern::None,
                        float size = 1.0f) {
        MeshRenderer& r = box("Shape", position, Vec3(size));
        r.settings.mesh = mesh;
        r.settings.pattern = pattern;
        return r;
    }
    void pointLight(Vec3 position, float range) { light(LightKind::Point, position, {}, 1.0f).settings.range = range; }
    /// Lists the view from (0, 1, −10) along +z, 320 × 240 pixels.
    const InstanceList& build(ViewBatcher& batcher) {
        engine().step(1.0f / 60.0f);
        const Vec3 eye(0.0f, 1.0f, -10.0f);
        const Mat4 projection = glm::perspective(glm::radians(60.0f), 320.0f / 240.0f, 0.1f, 200.0f);
        const Mat4 viewProj = projection * glm::lookAt(eye, eye + Vec3(0, 0, 1), Vec3(0, 1, 0));
        RenderWorld& world = *engine().service<RenderWorld>();
        batcher.build(world, viewProj, eye, 320.0f / 240.0f, ViewScale::of(projection, 240.0f), 0.0);
        return batcher.visible();
    }
    /// The z of each instance of `group`, in list order.
    static std::vector<float> depthsOf(const InstanceList& list, int group) {
        std::vector<float> z;
        for (int i = 0; i < list.count[static_cast<size_t>(group)]; ++i)
            z.push_back(list.data[static_cast<size_t>(list.first[static_cast<size_t>(group)] + i)].model[14]);
        return z;
    }

    std::unique_ptr<GpuMeshCache> m_meshes;
    RenderStats m_stats;
};

class GpuMeshCacheTest : public RenderPassTest {};
class ViewBatcherTest : public RenderPassTest {};

TEST_F(GpuMeshCacheTest, AModelGoesToTheGpuOnceHoweverManyRenderersDrawIt) {
    MeshRenderer& first = model("box", {0, 0, 0});
    MeshRenderer& second = model("box", {2, 0, 0});
    engine().step(1.0f / 60.0f);
    ASSERT_NE(first.model(), nullptr);
    EXPECT_EQ(m_meshes->uploaded(first), nullptr);
    RenderWorld& world = *engine().service<RenderWorld>();
    m_meshes->uploadNewModels(world);
    const GpuModel* uploaded = m_meshes->uploaded(first);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(m_meshes->uploaded(second), uploaded);
    // Every level of detail has slots of its own, after the code-made kinds.
    size_t primitives = 0;
    for (size_t k = 0; k < first.model()->levelCount(); ++k) primitives += first.model()->level(k).size();
    EXPECT_EQ(uploaded->levels.size(), first.model()->levelCount());
    EXPECT_EQ(m_meshes->meshCount(), kMeshKindCount + static_cast<int>(primitives));
    EXPECT_EQ(uploaded->first, kMeshKindCount);
    // A renderer that joins later with the same model adds no slots.
    MeshRenderer& third = model("box", {4, 0, 0});
    engine().step(1.0f / 60.0f);
    m_meshes->uploadNewModels(world);
    EXPECT_EQ(m_meshes->meshCount(), kMeshKindCount + static_cast<int>(primitives));
    EXPECT_EQ(m_meshes->uploaded(third), uploaded);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ViewBatcherTest, GroupsByLightReachPatternAndMeshEachNearToFar) {
    shape({0, 1, 5});
    shape({0, 1, -5});
    shape({0, 1, 0});
    shape({3, 1, 0}, MeshKind::Sphere);
    shape({-3, 1, 0}, MeshKind::Box, SurfacePattern::Checker);
    // Behind the eye, and a pebble 150 m off (under a pixel): neither is listed.
    shape({0, 1, -20});
    shape({0, 1, 140}, MeshKind::Box, SurfacePattern::None, 0.01f);
    // The lamp reaches the box beside it only.
    shape({8, 1, 20});
    pointLight({8, 3, 20}, 4.0f);

    ViewBatcher batcher(*m_meshes, m_stats);
    const InstanceList& list = build(batcher);
    ASSERT_EQ(static_cast<int>(list.count.size()), batcher.groupCount());
    EXPECT_EQ(list.data.size(), 6u);
    const int box = static_cast<int>(MeshKind::Box), sphere = static_cast<int>(MeshKind::Sphere);
    const int plain = static_cast<int>(SurfacePattern::None), checker = static_cast<int>(SurfacePattern::Checker);
    EXPECT_EQ(depthsOf(list, ViewBatcher::shapeGroup(false, plain, box)), (std::vector<float>{-5, 0, 5}));
    EXPECT_EQ(depthsOf(list, ViewBatcher::shapeGroup(false, plain, sphere)), (std::vector<float>{0}));
    EXPECT_EQ(depthsOf(list, ViewBatcher::shapeGroup(false, checker, box)), (std::vector<float>{0}));
    EXPECT_EQ(depthsOf(list, ViewBatcher::shapeGroup(true, plain, box)), (std::vector<float>{20}));
    ASSERT_EQ(batcher.pointLights().size(), 1u);
    // Each group draws its own mesh kind.
    EXPECT_EQ(batcher.slotOfGroup(ViewBatcher::shapeGroup(true, checker, sphere)), sphere);
}

TEST_F(ViewBatcherTest, KeepsTheNearestPointLightsTheShaderTakes) {
    // One lamp more than the shaders take, each 2 m across, from 2 m to 12 m ahead.
    const int lamps = shaders::kMaxViewPointLights + 1;
    for (int i = lamps - 1; i >= 0; --i) pointLight({0, 1, -8.0f + 2.5f * static_cast<float>(i)}, 1.0f);
    ViewBatcher batcher(*m_meshes, m_stats);
    build(batcher);
    ASSERT_EQ(static_cast<int>(batcher.pointLights().size()), shaders::kMaxViewPointLights);
    for (const auto& [key, light] : batcher.pointLights())
        EXPECT_LT(light->transform().position().z, -8.0f + 2.5f * static_cast<float>(lamps - 1));
}

} // namespace
} // namespace sneak::testing
