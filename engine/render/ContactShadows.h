#pragma once
// Soft footprints under furniture: the sun's map is too coarse to ground a chair's legs, so each
// model that stands on its origin near the eye darkens the floor under its outline, fading out
// over a margin round it. Drawn after a screen view's opaque shapes, over the floor's depth.
// Needs a current GL context.

#include "engine/core/Math.h"
#include "engine/render/GlShader.h"
#include "engine/render/InstanceDrawer.h"

#include <string>

namespace sneak {

class GpuMeshCache;
class RenderWorld;

class ContactShadows {
public:
    /// Footprints are drawn this near the eye; beyond it they are a few pixels and cost a draw.
    static constexpr float kReach = 18.0f;
    /// How dark the floor is under the middle of a piece, and how far its footprint reaches past
    /// the piece's own outline (metres).
    static constexpr float kDarkness = 0.6f;
    static constexpr float kMargin = 0.4f;

    ContactShadows(const GpuMeshCache& meshes, InstanceDrawer& drawer) : m_meshes(meshes), m_drawer(drawer) {}

    bool init(GlslTarget glsl, std::string& error);
    /// Lists the footprints of the models in `viewProj` within reach of `eye`, and draws them.
    void draw(const RenderWorld& world, const Mat4& viewProj, Vec3 eye);

private:
    void build(const RenderWorld& world, const Mat4& viewProj, Vec3 eye);

    const GpuMeshCache& m_meshes;
    InstanceDrawer& m_drawer;
    GlShader m_shader;
    GLint m_viewProj = -1;
    /// One group, the plane's: a footprint is a stretched plane.
    InstanceList m_list;
};

} // namespace sneak
