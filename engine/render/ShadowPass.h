#pragma once
// The sun's shadow map, drawn once a frame before the views: culls the casters to the map's
// reach, sorts them into those that stood still long enough (drawn into ShadowMap's cache only
// when they or the map's place change) and the movers (drawn over a copy of the cache, in the
// corner of the map they cover), then the skinned figures with the movers. Needs a current GL
// context.

#include "engine/core/Math.h"
#include "engine/render/InstanceDrawer.h"
#include "engine/render/ShadowMap.h"

#include <utility>
#include <vector>

namespace sneak {

class Camera;
class GlShader;
class GpuMeshCache;
class Light;
class MeshRenderer;
class RenderWorld;
class SkinnedPass;
struct RenderStats;

/// The depth-only program and its view-projection's location (the shadow map and each view's
/// depth pass share it).
struct DepthProgram {
    const GlShader& shader;
    GLint viewProj;
};

class ShadowPass {
public:
    /// A caster joins the cached shadow after standing still this many frames, so a door that
    /// stops for a frame does not cost two redraws of the cache.
    static constexpr int kStillFrames = 30;

    ShadowPass(const GpuMeshCache& meshes, InstanceDrawer& drawer, SkinnedPass& skinned, RenderStats& stats)
        : m_meshes(meshes), m_drawer(drawer), m_skinned(skinned), m_stats(stats) {}

    /// Makes the map of `size` texels a side.
    void create(int size);
    /// Places the map around `view` and draws the casters of `world` into it.
    void draw(const RenderWorld& world, const Light& sun, const Camera& view, const DepthProgram& depth);
    const ShadowMap& map() const { return m_map; }

private:
    /// Culls the casters to `viewProj`, by mesh slot: those that stood still long enough into
    /// m_still, the rest into m_movers (and their texels into m_movingTexels).
    void buildCasterLists(const RenderWorld& world, const Mat4& viewProj);

    const GpuMeshCache& m_meshes;
    InstanceDrawer& m_drawer;
    SkinnedPass& m_skinned;
    RenderStats& m_stats;
    ShadowMap m_map;
    int m_size = 0;
    /// Per renderer index: which renderer, its last placement and for how many frames it kept it.
    struct Stillness {
        const MeshRenderer* renderer = nullptr;
        Mat4 model{0.0f};
        int frames = 0;
    };
    std::vector<Stillness> m_stillness;
    // Reused every frame so drawing allocates nothing once warm.
    InstanceList m_still;
    InstanceList m_movers;
    /// Where m_movers fall in the map.
    TexelRect m_movingTexels;
    /// Indices into the world's renderers by mesh slot: the still casters' slots first, then the
    /// movers'.
    std::vector<std::vector<int>> m_buckets;
};

} // namespace sneak
