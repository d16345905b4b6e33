#pragma once
// The meshes and textures on the GPU: the code-made mesh kinds, made at start, and every model
// primitive, uploaded the first frame a renderer lists its model (its textures decoded and
// mipmapped, its skin's joints and weights added when a renderer skins it), kept until the
// Renderer goes. Also the surface images' texture array. Mesh slots 0..kMeshKindCount−1 are the
// code-made kinds, the slots after them every uploaded model's primitives, level after level.
// Needs a current GL context.

#include "engine/render/MeshRenderer.h"
#include "engine/render/SurfaceTextures.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sneak {

class RenderWorld;
struct ModelData;

/// One mesh on the GPU, with the material of the model primitive it holds.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    Color baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Base-colour texture, or 0.
    GLuint texture = 0;
    /// The material's alpha cut-off (leaf cards), 0 for an opaque one.
    float alphaCutoff = 0.0f;
    /// Drawn without back-face culling (an open surface seen from both sides).
    bool doubleSided = false;
};

/// The mesh slots of one uploaded model, by ModelData::id (ids count per engine: the model is
/// kept to tell another engine's model of the same id apart).
struct GpuModel {
    const ModelData* model = nullptr;
    /// The finest level's slots (the skin's too).
    int first = -1;
    int count = 0;
    /// Every level of detail's slots, finest first, and its error over the model's bounding
    /// radius: a level stands in for the finest while its error shows under kLevelErrorPixels.
    struct Level {
        int first = -1;
        int count = 0;
        float errorPerRadius = 0.0f;
    };
    std::vector<Level> levels;
    /// Its slots' vertex arrays carry joints and weights.
    bool skinned = false;
};

class GpuMeshCache {
public:
    /// A coarser level of detail stands in for a model while its error shows smaller than this.
    /// The files give each level's error as where 95 % of its surface lies (its farthest point is
    /// held to the importer's bound); a software renderer cannot afford every leaf of a hedge
    /// panel ten metres away.
    static constexpr float kLevelErrorPixels = 8.0f;

    explicit GpuMeshCache(std::string surfaceDirectory) : m_surfaces(std::move(surfaceDirectory)) {}
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    /// Makes the code-made mesh kinds' slots.
    void createShapeMeshes();
    /// Uploads the models (and surface images) of the world's renderers that are not on the GPU
    /// yet; looks only when the world's membership changed since the last call.
    void uploadNewModels(RenderWorld& world);

    int meshCount() const { return static_cast<int>(m_meshes.size()); }
    int modelSlotCount() const { return meshCount() - kMeshKindCount; }
    const GpuMesh& mesh(int slot) const { return m_meshes[static_cast<size_t>(slot)]; }
    /// The renderer's uploaded model, or null when it draws a code-made mesh (or its model is not
    /// on the GPU).
    const GpuModel* uploaded(const MeshRenderer& renderer) const;
    /// The model of that id when its slots carry a skin, else null.
    const GpuModel* skinnedModel(const ModelData& model) const;
    /// The level of detail of `model` for a bounding sphere that shows `radiusPixels` big.
    static const GpuModel::Level& levelFor(const GpuModel& model, float radiusPixels);
    const SurfaceTextures& surfaces() const { return m_surfaces; }

private:
    void uploadModel(const ModelData& model);
    GLuint uploadTexture(const ModelData& model, int texture);
    /// Adds the joints and weights of the renderer's skin to its model's vertex arrays.
    void attachSkin(const MeshRenderer& renderer);

    std::vector<GpuMesh> m_meshes;
    std::vector<GpuModel> m_models;
    std::vector<GLuint> m_textures;
    std::vector<GLuint> m_skinBuffers;
    SurfaceTextures m_surfaces;
    uint64_t m_checkedStamp = 0;
};

} // namespace sneak
