/*
 * Builds the vertex arrays, buffers and textures that drawing reads, and owns them until the
 * destructor deletes them. createShapeMeshes fills the first slots and replaces the whole slot
 * list, so it has to run before any model is uploaded. After that uploadNewModels, whenever the
 * world's membership stamp moves, sends models not yet present through uploadModel, which appends
 * their primitives as consecutive slots, and then attachSkin, which extends those same vertex
 * arrays. Drawing code finds a model's slots through uploaded or skinnedModel and picks a range
 * with levelFor.
 */
#include "engine/render/GpuMeshCache.h"

#include "engine/core/Log.h"
#include "engine/render/GltfChecks.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/VertexAttributes.h"

#include <stb_image.h>

#include <algorithm>
#include <cstddef>

namespace sneak {

namespace {

// Makes one mesh's vertex array with its vertex and index buffers filled and its position and
// normal attributes set, and leaves it bound for the attributes the vertex type adds.
// Returns the index count.
template <class Vertex, class Index>
GLsizei fillMeshBuffers(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer, const std::vector<Vertex>& vertices,
                        const std::vector<Index>& indices) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    // Bound before the rest: the attribute pointers and the index buffer set below are recorded in
    // this vertex array.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(attribute::kPosition);
    glVertexAttribPointer(attribute::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(attribute::kNormal);
    glVertexAttribPointer(attribute::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)), indices.data(),
                 GL_STATIC_DRAW);
    return static_cast<GLsizei>(indices.size());
}

// Turns on the instance attributes of the bound vertex array; the instance drawer points them at
// each draw's slice of the instance buffer.
void enableInstanceAttributes() {
    for (GLuint a = attribute::kModel; a <= attribute::kSurface; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
}

/// Joint indices then weights, per vertex: what attribute::kJoints and kWeights read.
struct SkinVertex {
    uint8_t joints[4];
    float weights[4];
};

} // namespace

// Textures are deleted from their own list, not through the meshes, because several primitives may
// share one. The GL context must still be current.
GpuMeshCache::~GpuMeshCache() {
    for (GpuMesh& m : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    if (!m_textures.empty()) glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    if (!m_skinBuffers.empty()) glDeleteBuffers(static_cast<GLsizei>(m_skinBuffers.size()), m_skinBuffers.data());
}

void GpuMeshCache::createShapeMeshes() {
    m_meshes.assign(kMeshKindCount, GpuMesh{});
    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData data = MeshBuilder::build(static_cast<MeshKind>(k));
        GpuMesh& m = m_meshes[static_cast<size_t>(k)];
        m.indexCount = fillMeshBuffers(m.vao, m.vertices, m.indices, data.vertices, data.indices);
        enableInstanceAttributes();
    }
    // Unbound so that a later index buffer binding cannot change the last mesh's vertex array.
    glBindVertexArray(0);
}

void GpuMeshCache::uploadNewModels(RenderWorld& world) {
    if (m_checkedStamp == world.membershipStamp()) return;
    m_checkedStamp = world.membershipStamp();
    for (MeshRenderer* r : world.renderers()) {
        if (r->settings.pattern == SurfacePattern::Texture) r->surfaceLayer = m_surfaces.layer(r->settings.surface);
        const ModelData* model = r->model();
        if (!model) continue;
        // Matching the id is not enough: the pointer is compared too, so another model with the
        // same id is uploaded rather than mistaken for this one.
        if (model->id < m_models.size() && m_models[model->id].model == model) continue;
        uploadModel(*model);
        if (r->skin) attachSkin(*r);
    }
    m_surfaces.upload();
}

GLuint GpuMeshCache::uploadTexture(const ModelData& model, int texture) {
    if (texture < 0 || texture >= static_cast<int>(model.textures.size())) return 0;
    const ModelTexture& t = model.textures[static_cast<size_t>(texture)];
    int width = 0, height = 0, channels = 0;
    // The loader refused models whose pictures state a size over the limit; checked again here,
    // where the decoding happens.
    std::string why;
    // Asking for 4 channels expands the picture to RGBA, matching the GL_RGBA upload below; the
    // header is checked before the decoder allocates for the stated size.
    stbi_uc* pixels =
        gltf::checkImageHeader(t.encoded.data(), t.encoded.size(), why)
            ? stbi_load_from_memory(t.encoded.data(), static_cast<int>(t.encoded.size()), &width, &height, &channels, 4)
            : nullptr;
    if (!pixels) {
        logWarning("model '{}': texture {} does not decode ({}); drawn in its base colour", model.name, texture,
                   stbi_failure_reason());
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The nearer mip level, not a blend of two: on a software renderer the blend doubles the cost
    // of every textured pixel, and furniture seen from a room's width shows no seam.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_textures.push_back(id);
    return id;
}

void GpuMeshCache::uploadModel(const ModelData& model) {
    // Ids index the vector directly, so a model with id 5 arriving first makes six entries, five
    // of them empty with a null model.
    if (m_models.size() <= model.id) m_models.resize(model.id + 1);
    std::vector<GLuint> textures(model.textures.size(), 0);
    // Decoded once per model texture, so primitives that name the same picture share one GL
    // texture.
    for (size_t t = 0; t < textures.size(); ++t) textures[t] = uploadTexture(model, static_cast<int>(t));
    GpuModel& slots = m_models[model.id];
    slots.model = &model;
    slots.first = static_cast<int>(m_meshes.size());
    slots.count = static_cast<int>(model.primitives.size());
    slots.levels.clear();
    // Half the bounding box diagonal; the floor keeps a model of zero size from dividing by zero.
    // With a diagonal of 4 the radius is 2, and a level error of 0.1 is stored as 0.05.
    const float radius = std::max(0.5f * glm::length(model.boundsSize()), 1e-6f);
    int next = slots.first;
    // Ranges are worked out before the meshes exist, so the loop below must push in exactly this
    // order. With 10 slots taken and levels of 3 and 2 primitives, the levels get slots 10 to 12
    // and 13 to 14.
    for (size_t k = 0; k < model.levelCount(); ++k) {
        const int count = static_cast<int>(model.level(k).size());
        slots.levels.push_back({next, count, model.levelError(k) / radius});
        next += count;
    }
    for (size_t k = 0; k < model.levelCount(); ++k)
        for (const ModelPrimitive& p : model.level(k)) {
            GpuMesh m;
            m.indexCount = fillMeshBuffers(m.vao, m.vertices, m.indices, p.vertices, p.indices);
            glEnableVertexAttribArray(attribute::kUv);
            glVertexAttribPointer(attribute::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                                  reinterpret_cast<void*>(offsetof(ModelVertex, uv)));
            glEnableVertexAttribArray(attribute::kVertexColor);
            glVertexAttribPointer(attribute::kVertexColor, 3, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                                  reinterpret_cast<void*>(offsetof(ModelVertex, color)));
            m.indexType = GL_UNSIGNED_INT;
            enableInstanceAttributes();
            // Without a valid material the mesh keeps GpuMesh's defaults: opaque white, culled, no
            // texture.
            if (p.material >= 0 && p.material < static_cast<int>(model.materials.size())) {
                const ModelMaterial& mat = model.materials[static_cast<size_t>(p.material)];
                m.baseColor = mat.baseColor;
                if (mat.baseColorTexture >= 0 && mat.baseColorTexture < static_cast<int>(textures.size()))
                    m.texture = textures[static_cast<size_t>(mat.baseColorTexture)];
                // The cut-off is taken only with a texture, so a picture that failed to decode
                // leaves it at 0, the opaque setting.
                if (m.texture) m.alphaCutoff = mat.alphaCutoff;
                m.doubleSided = mat.doubleSided;
            }
            m_meshes.push_back(m);
        }
    glBindVertexArray(0);
}

void GpuMeshCache::attachSkin(const MeshRenderer& renderer) {
    const ModelData* model = renderer.model();
    const SkinnedModel* skinned = renderer.skin ? renderer.skin->skinned() : nullptr;
    if (!model || !skinned || model->id >= m_models.size()) return;
    GpuModel& slots = m_models[model->id];
    // Leaves the model alone when it already has a skin, was never uploaded, or has a primitive
    // count that differs from the skin's, since the two lists are matched by index.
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
        // Reopens the finished vertex array to add two attributes; its index buffer and other
        // pointers stay as they were.
        glBindVertexArray(m_meshes[static_cast<size_t>(slots.first + p)].vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SkinVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(attribute::kJoints);
        // GL_FALSE leaves the bytes unscaled: joint 7 reaches the shader as 7.0, not 7/255.
        glVertexAttribPointer(attribute::kJoints, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(offsetof(SkinVertex, joints)));
        glEnableVertexAttribArray(attribute::kWeights);
        glVertexAttribPointer(attribute::kWeights, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(offsetof(SkinVertex, weights)));
    }
    glBindVertexArray(0);
    slots.skinned = true;
}

const GpuModel* GpuMeshCache::uploaded(const MeshRenderer& renderer) const {
    const ModelData* model = renderer.model();
    if (!model || model->id >= m_models.size() || m_models[model->id].model != model) return nullptr;
    return &m_models[model->id];
}

const GpuModel* GpuMeshCache::skinnedModel(const ModelData& model) const {
    if (model.id >= m_models.size() || !m_models[model.id].skinned) return nullptr;
    return &m_models[model.id];
}

const GpuModel::Level& GpuMeshCache::levelFor(const GpuModel& model, float radiusPixels) {
    // Walks from finest to coarsest and stops before the first level whose error would show too
    // large, so it counts on errors growing along the list and on at least one level. At 100
    // pixels, errors per radius of 0, 0.02 and 0.1 show as 0, 2 and 10 pixels, and the limit of 8
    // picks level 1. At 50 pixels the last shows as 5 and level 2 is taken.
    size_t k = 0;
    while (k + 1 < model.levels.size() && model.levels[k + 1].errorPerRadius * radiusPixels <= kLevelErrorPixels) ++k;
    return model.levels[k];
}

} // namespace sneak
