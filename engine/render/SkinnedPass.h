#pragma once
// Skinned models: each skinned MeshRenderer is drawn on its own, after the instanced groups, its
// primitives bent in the vertex shader by the joint matrices of the Animator its SkinnedMesh
// names (one uniform array per figure, so figures cannot share a call). Lists them per pass
// (shadow map, a view's depth pass, its colour pass) and draws them. Needs a current GL context.

#include "engine/core/Math.h"
#include "engine/render/GlShader.h"
#include "engine/render/InstanceDrawer.h"
#include "engine/render/LitProgram.h"

#include <array>
#include <string>
#include <vector>

namespace sneak {

class GpuMeshCache;
class MeshRenderer;
class RenderWorld;
struct RenderStats;

class SkinnedPass {
public:
    /// One primitive of a listed figure: its renderer and mesh slot.
    struct Draw {
        const MeshRenderer* renderer = nullptr;
        int slot = 0;
    };

    SkinnedPass(const GpuMeshCache& meshes, InstanceDrawer& drawer, RenderStats& stats)
        : m_meshes(meshes), m_drawer(drawer), m_stats(stats) {}
    ~SkinnedPass();
    SkinnedPass(const SkinnedPass&) = delete;
    SkinnedPass& operator=(const SkinnedPass&) = delete;

    bool init(GlslTarget glsl, std::string& error);
    /// Lists the skinned renderers that touch `viewProj` (only shadow casters when `casters`),
    /// one instance per primitive.
    void build(const RenderWorld& world, const Mat4& viewProj, bool casters);
    const std::vector<Draw>& draws() const { return m_draws; }
    /// Draws the list's depth only (the shadow map, a view's depth pass).
    void drawDepth(const Mat4& viewProj);
    /// Draws the list lit for `view`; `shadowBit` is the view's LitProgram::kShadows or 0.
    void drawLit(const ViewUniforms& view, unsigned shadowBit);

private:
    void draw(const Mat4& viewProj, const ViewUniforms* view, unsigned shadowBit);
    void setJointRows(GLint location, const MeshRenderer& renderer);

    const GpuMeshCache& m_meshes;
    InstanceDrawer& m_drawer;
    RenderStats& m_stats;
    /// Textured programs, by variant; untextured primitives sample a white texel.
    std::array<LitProgram, LitProgram::kVariantCount> m_lit;
    GlShader m_depth;
    GLint m_depthViewProj = -1;
    GLint m_depthJointRows = -1;
    GLuint m_whiteTexture = 0;
    InstanceList m_list;
    std::vector<Draw> m_draws;
    /// The uniform array of one figure's joints, reused.
    std::vector<float> m_jointRows;
};

} // namespace sneak
