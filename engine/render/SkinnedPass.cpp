/*
 * Draws skinned figures one primitive per call, each bent by its figure's joint matrices. init()
 * makes the programs, the white texel and the joint array; build() then refills m_list and m_draws
 * in step, so that entry i of both is the same primitive. drawDepth() and drawLit() replay that
 * list through draw(), as often as wanted, until the next build() replaces it. The list keeps
 * plain renderer pointers, so the renderers must outlive its last draw.
 */
#include "engine/render/SkinnedPass.h"

#include "engine/anim/Animator.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Model.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedMesh.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace sneak {

// GL ignores the name 0, which m_whiteTexture still holds if init() failed before making it.
SkinnedPass::~SkinnedPass() { glDeleteTextures(1, &m_whiteTexture); }

bool SkinnedPass::init(GlslTarget glsl, std::string& error) {
    // The variant number is also the index into m_lit, which draw() puts together from flag bits.
    // Building them all here makes a shader error fail init() instead of a later draw.
    for (unsigned variant = 0; variant < LitProgram::kVariantCount; ++variant)
        if (!m_lit[variant].build(0, variant, 1, true, glsl, error)) return false;
    const std::string depthVertex = std::string(shaders::kSkinningVertex) + shaders::kDepthVertex;
    if (!m_depth.build("depth-skinned", depthVertex.c_str(), shaders::kDepthFragment, glsl, error,
                       "#define SKINNED 1\n"))
        return false;
    m_depthViewProj = m_depth.uniform("uViewProj");
    m_depthJointRows = m_depth.uniform("uJointRows");
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The texture has a single level, while GL's default minifying filter expects mipmaps and
    // would leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Twelve floats a joint, three rows of four, at the shader's largest joint count.
    // setJointRows() writes into this without resizing, so init() has to come first.
    m_jointRows.assign(static_cast<size_t>(shaders::kMaxSkinJoints) * 12, 0.0f);
    return true;
}

void SkinnedPass::build(const RenderWorld& world, const Mat4& viewProj, bool casters) {
    m_draws.clear();
    m_list.data.clear();
    const Frustum frustum(viewProj);
    for (const MeshRenderer* r : world.renderers()) {
        // Being listed here guarantees a skin, which setJointRows() follows without a check.
        if (!r->skin || (casters && !r->settings.castShadows)) continue;
        const ModelData* model = r->model();
        const GpuModel* slots = model ? m_meshes.skinnedModel(*model) : nullptr;
        if (!slots) continue;
        Vec3 centre;
        float radius;
        r->worldBounds(centre, radius);
        // A posed figure reaches past its bind-pose box (arms out at a grab): allow for it.
        if (!frustum.touchesSphere(centre, radius * 1.5f)) continue;
        const Mat4 placement = r->shapeToWorld();
        for (int p = 0; p < slots->count; ++p) {
            const GpuMesh& m = m_meshes.mesh(slots->first + p);
            InstanceData d{};
            std::memcpy(d.model, glm::value_ptr(placement), sizeof(d.model));
            const Color c = r->settings.color, tint = m.baseColor;
            // The renderer's colour tints the primitive's own: 0.5 over a base of 0.5 gives 0.25.
            const Color color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
            std::memcpy(d.color, &color, sizeof(d.color));
            d.surface[0] = r->settings.patternScale;
            d.surface[1] = r->settings.patternContrast;
            d.surface[2] = r->settings.emission;
            m_list.data.push_back(d);
            // Pushed together with the instance above; a figure's primitives end up side by side,
            // which lets draw() set its joints once.
            m_draws.push_back({r, slots->first + p});
        }
    }
    // One group per primitive: each is a call of its own anyway, with its figure's joints.
    const size_t n = m_draws.size();
    // Group i is just instance i: three primitives give first 0, 1, 2 and count 1, 1, 1.
    m_list.first.resize(n);
    m_list.count.assign(n, 1);
    for (size_t i = 0; i < n; ++i) m_list.first[i] = static_cast<int>(i);
}

void SkinnedPass::setJointRows(GLint location, const MeshRenderer& renderer) {
    const Animator* animator = renderer.skin->animator();
    const std::vector<Mat4>* matrices = animator ? &animator->skinMatrices() : nullptr;
    const size_t joints = matrices ? std::min(matrices->size(), static_cast<size_t>(shaders::kMaxSkinJoints)) : 0;
    float* out = m_jointRows.data();
    // Rows of each matrix; joints without a pose (no Animator yet) keep the identity.
    const size_t count = std::max<size_t>(joints, renderer.skin->skinned()->rig->skeleton.joints.size());
    for (size_t j = 0; j < count && j < static_cast<size_t>(shaders::kMaxSkinJoints); ++j) {
        const Mat4 m = j < joints ? (*matrices)[j] : Mat4(1.0f);
        // GLM indexes by column first, so this transposes into rows and drops the fourth, which is
        // 0, 0, 0, 1 for an affine matrix. The x translation of joint 2, m[3][0], lands at 2 * 12
        // + 0 * 4 + 3 = 27.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                out[j * 12 + static_cast<size_t>(row) * 4 + static_cast<size_t>(col)] = m[col][row];
    }
    // Counted in vec4s, three a joint: 40 joints send 120.
    glUniform4fv(location, static_cast<GLsizei>(std::min<size_t>(count, shaders::kMaxSkinJoints) * 3), out);
}

// The null view is what marks a depth-only draw.
void SkinnedPass::drawDepth(const Mat4& viewProj) { draw(viewProj, nullptr, 0); }

void SkinnedPass::drawLit(const ViewUniforms& view, unsigned shadowBit) { draw(view.viewProj, &view, shadowBit); }

void SkinnedPass::draw(const Mat4& viewProj, const ViewUniforms* view, unsigned shadowBit) {
    if (m_draws.empty()) return;
    const bool depthOnly = view == nullptr;
    // One upload serves the whole list; each call below picks its instance by group index.
    GLuint buffer = m_drawer.upload(m_list);
    GLint rows = m_depthJointRows;
    if (depthOnly) {
        m_depth.use();
        glUniformMatrix4fv(m_depthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    } else {
        const LitProgram& lp = m_lit[shadowBit | (view->pointLights ? LitProgram::kPointLights : 0u)];
        lp.useFor(*view);
        rows = lp.jointRows;
    }
    const MeshRenderer* posed = nullptr;
    for (size_t i = 0; i < m_draws.size(); ++i) {
        const Draw& d = m_draws[i];
        // Uploads joints only when the figure changes; starting from null makes the first
        // primitive always do so.
        if (d.renderer != posed) {
            setJointRows(rows, *d.renderer);
            posed = d.renderer;
        }
        const GpuMesh& m = m_meshes.mesh(d.slot);
        if (!depthOnly) {
            glBindTexture(GL_TEXTURE_2D, m.texture ? m.texture : m_whiteTexture);
            // Counted in the lit pass alone, so depth passes over the same figures do not inflate
            // the figures drawn.
            m_stats.triangles += m.indexCount / 3;
        }
        m_drawer.drawGroup(m_list, static_cast<int>(i), d.slot, buffer);
    }
    if (!depthOnly) m_stats.shapesDrawn += static_cast<int>(m_draws.size());
}

} // namespace sneak
