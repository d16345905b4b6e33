// The Renderer's skinned models: each skinned MeshRenderer is drawn on its own, its primitives
// bent in the vertex shader by the joint matrices of the Animator its SkinnedMesh names.

#include "engine/anim/Animator.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedMesh.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <string>

namespace sneak {
namespace {

// After the models' vertex colour (9).
constexpr GLuint kAttrJoints = 10;
// Both locations must match the layout qualifiers in kSkinningVertex.
constexpr GLuint kAttrWeights = 11;

/// Joint indices then weights, per vertex: what attributes 9 and 10 read.
struct SkinVertex {
    uint8_t joints[4];
    // The shader does not renormalise these: weights that add up to less than 1 pull the vertex
    // towards the model's origin.
    float weights[4];
};

} // namespace

// Stops at the first program that fails to build, before the white texture and the joint scratch
// exist, so nothing skinned may be drawn after a false return.
bool Renderer::initSkinning(const std::function<void(LitProgram&)>& locate, std::string& error) {
    const std::string litVertex = std::string(shaders::kSkinningVertex) + shaders::kLitVertex;
    const std::string depthVertex = std::string(shaders::kSkinningVertex) + shaders::kDepthVertex;
    // Bit 0 of the index turns shadows on and bit 1 point lights, the same packing drawSkinned
    // uses to pick a program: variant 2 builds with SHADOWS 0 and POINT_LIGHTS 1.
    for (int variant = 0; variant < 4; ++variant) {
        LitProgram& lp = m_litSkinned[static_cast<size_t>(variant)];
        const std::string defines = "#define SKINNED 1\n#define PATTERN 0\n#define SHADOWS " +
                                    std::to_string(variant & 1) + "\n#define POINT_LIGHTS " +
                                    std::to_string(variant >> 1) + "\n#define TEXTURED 1\n";
        if (!lp.shader.build("lit-skinned", litVertex.c_str(), shaders::kLitFragment, m_settings.glsl, error, defines))
            return false;
        locate(lp);
    }
    if (!m_depthSkinned.build("depth-skinned", depthVertex.c_str(), shaders::kDepthFragment, m_settings.glsl, error,
                              "#define SKINNED 1\n"))
        return false;
    m_depthSkinnedViewProj = m_depthSkinned.uniform("uViewProj");
    m_depthSkinnedJointRows = m_depthSkinned.uniform("uJointRows");
    // Each lit variant is built with TEXTURED 1 and multiplies by a texel, so a primitive without
    // a texture needs a white one to keep its colour.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; with only level 0 the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // 64 joints of 3 rows of 4 floats, 768 in all: setJointRows writes into this without resizing
    // it.
    m_jointRows.assign(static_cast<size_t>(shaders::kMaxSkinJoints) * 12, 0.0f);
    return true;
}

// Adds joint and weight streams to the vertex arrays the model's primitives already have, once per
// model: later renderers sharing it return early. Until this has run, buildSkinnedList passes over
// the model.
void Renderer::attachSkin(const MeshRenderer& renderer) {
    const ModelData* model = renderer.model();
    const SkinnedModel* skinned = renderer.skin ? renderer.skin->skinned() : nullptr;
    if (!model || !skinned || model->id >= m_modelSlots.size()) return;
    ModelSlots& slots = m_modelSlots[model->id];
    // Primitives are paired by index, so a count that differs from the uploaded slots could bind
    // one primitive's weights to another's vertices.
    if (slots.skinned || slots.first < 0 || skinned->primitives.size() != static_cast<size_t>(slots.count)) return;
    std::vector<SkinVertex> vertices;
    for (int p = 0; p < slots.count; ++p) {
        const PrimitiveSkin& ps = skinned->primitives[static_cast<size_t>(p)];
        vertices.resize(ps.joints.size());
        for (size_t v = 0; v < vertices.size(); ++v) {
            for (int k = 0; k < 4; ++k) {
                vertices[v].joints[k] = ps.joints[v][k];
                vertices[v].weights[k] = ps.weights[v][k];
            }
        }
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        m_skinBuffers.push_back(buffer);
        glBindVertexArray(m_meshes[static_cast<size_t>(slots.first + p)].vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SkinVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(kAttrJoints);
        // Unnormalised bytes reach the shader as floats, 5 as 5.0; skin() adds 0.5 before
        // truncating to get the index back.
        glVertexAttribPointer(kAttrJoints, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(offsetof(SkinVertex, joints)));
        glEnableVertexAttribArray(kAttrWeights);
        glVertexAttribPointer(kAttrWeights, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(offsetof(SkinVertex, weights)));
    }
    glBindVertexArray(0);
    slots.skinned = true;
}

// Fills two lists in step: entry i of m_skinnedDraws names the renderer and mesh slot for instance
// i of m_skinnedList. Primitives of one renderer stay adjacent, which lets drawSkinned upload each
// pose once. Renderer pointers are kept, so the list must be drawn while those renderers are
// alive.
void Renderer::buildSkinnedList(const Mat4& viewProj, bool casters) {
    m_skinnedDraws.clear();
    m_skinnedList.data.clear();
    const auto& renderers = m_world->renderers();
    // The view's frustum, as the instanced lists cull.
    const auto outside = [&](Vec3 c, float r) {
        auto row = [&](int i) { return Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
        const Vec4 r3 = row(3);
        // Clip space keeps -w <= x <= w, and likewise y and z, so row 3 plus or minus another row
        // gives a plane whose positive side is inside.
        for (Vec4 plane : {r3 + row(0), r3 - row(0), r3 + row(1), r3 - row(1), r3 + row(2), r3 - row(2)}) {
            // Unit normals make the result a distance: a sphere of radius 2 is dropped only when
            // its centre lies more than 2 behind a plane.
            plane /= glm::length(Vec3(plane));
            if (glm::dot(Vec3(plane), c) + plane.w < -r) return true;
        }
        return false;
    };
    for (const MeshRenderer* r : renderers) {
        if (!r->skin || (casters && !r->settings.castShadows)) continue;
        const ModelData* model = r->model();
        if (!model || model->id >= m_modelSlots.size() || !m_modelSlots[model->id].skinned) continue;
        Vec3 centre;
        float radius;
        r->worldBounds(centre, radius);
        // A posed figure reaches past its bind-pose box (arms out at a grab): allow for it.
        if (outside(centre, radius * 1.5f)) continue;
        const ModelSlots& slots = m_modelSlots[model->id];
        const Mat4 world = r->shapeToWorld();
        for (int p = 0; p < slots.count; ++p) {
            const MeshBuffers& m = m_meshes[static_cast<size_t>(slots.first + p)];
            InstanceData d{};
            std::memcpy(d.model, glm::value_ptr(world), sizeof(d.model));
            const Color c = r->settings.color, tint = m.baseColor;
            const Color color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
            std::memcpy(d.color, &color, sizeof(d.color));
            d.surface[0] = r->settings.patternScale;
            d.surface[1] = r->settings.patternContrast;
            d.surface[2] = r->settings.emission;
            m_skinnedList.data.push_back(d);
            m_skinnedDraws.push_back({r, slots.first + p});
        }
    }
    const size_t n = m_skinnedDraws.size();
    m_skinnedList.first.resize(n);
    // One instance per group, because the pose is a uniform and cannot differ between the
    // instances of one draw.
    m_skinnedList.count.assign(n, 1);
    for (size_t i = 0; i < n; ++i) m_skinnedList.first[i] = static_cast<int>(i);
}

void Renderer::setJointRows(GLint location, const MeshRenderer& renderer) {
    const Animator* animator = renderer.skin->animator();
    const std::vector<Mat4>* matrices = animator ? &animator->skinMatrices() : nullptr;
    const size_t joints = matrices ? std::min(matrices->size(), static_cast<size_t>(shaders::kMaxSkinJoints)) : 0;
    float* out = m_jointRows.data();
    // Rows of each matrix; joints without a pose (no Animator yet) keep the identity.
    const size_t count = std::max<size_t>(joints, renderer.skin->skinned()->rig->skeleton.joints.size());
    for (size_t j = 0; j < count && j < static_cast<size_t>(shaders::kMaxSkinJoints); ++j) {
        // The scratch is shared by all figures, so the identity is written out: skipping a joint
        // would leave it with an earlier figure's pose.
        const Mat4 m = j < joints ? (*matrices)[j] : Mat4(1.0f);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                out[j * 12 + static_cast<size_t>(row) * 4 + static_cast<size_t>(col)] = m[col][row];
    }
    // The count is in vec4s: 20 joints send 60.
    glUniform4fv(location, static_cast<GLsizei>(std::min<size_t>(count, shaders::kMaxSkinJoints) * 3), out);
}

void Renderer::drawSkinned(const Mat4& viewProj, bool depthOnly, unsigned shadowBit) {
    if (m_skinnedDraws.empty()) return;
    GLuint buffer = upload(m_skinnedList);
    GLint rows = m_depthSkinnedJointRows;
    if (depthOnly) {
        m_depthSkinned.use();
        glUniformMatrix4fv(m_depthSkinnedViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    } else {
        // shadowBit must be 0 or 1 to land on the matching SHADOWS variant; with point lights, 1 |
        // 2 picks index 3.
        const LitProgram& lp = m_litSkinned[shadowBit | (m_view.pointLights ? 2u : 0u)];
        setFrameUniforms(lp);
        rows = lp.jointRows;
    }
    const MeshRenderer* posed = nullptr;
    for (size_t i = 0; i < m_skinnedDraws.size(); ++i) {
        const SkinnedDraw& draw = m_skinnedDraws[i];
        if (draw.renderer != posed) {
            setJointRows(rows, *draw.renderer);
            posed = draw.renderer;
        }
        const MeshBuffers& m = m_meshes[static_cast<size_t>(draw.slot)];
        if (!depthOnly) {
            glBindTexture(GL_TEXTURE_2D, m.texture ? m.texture : m_whiteTexture);
            // Counted in the colour pass alone, so a figure's depth-only passes do not add it
            // again.
            m_stats.triangles += m.indexCount / 3;
        }
        drawGroup(m_skinnedList, static_cast<int>(i), draw.slot, buffer);
    }
    if (!depthOnly) m_stats.shapesDrawn += static_cast<int>(m_skinnedDraws.size());
}

} // namespace sneak
