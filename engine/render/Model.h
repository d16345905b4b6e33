#pragma once
// A model loaded from a glTF 2.0 binary (.glb): its primitives (one mesh and material each),
// materials and bounds, in the engine's axes. GL-free: headless runs load models for their bounds
// and never decode a texture; the GL renderer uploads the primitives and decodes the textures
// the first time it draws the model.

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace sneak {

struct ModelVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    /// glTF's COLOR_0 (white where the file has none); multiplies the material's colour.
    Vec3 color{1.0f};
};

/// A texture as stored in the file (PNG or JPEG bytes), decoded only by the renderer.
struct ModelTexture {
    std::vector<uint8_t> encoded;
    std::string mimeType;
};

struct ModelMaterial {
    std::string name;
    /// glTF's baseColorFactor; multiplies the texture and the MeshRenderer's colour.
    Color baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Index into ModelData::textures, or -1 for none.
    int baseColorTexture = -1;
    /// glTF's alphaMode MASK: texels whose alpha is below this are cut away (leaf cards); 0 for
    /// an opaque material.
    float alphaCutoff = 0.0f;
    /// glTF's doubleSided: drawn from behind too (leaves, thin panels), lit by the reversed normal.
    bool doubleSided = false;
};

/// One indexed triangle list with one material. Triangles (a, b, c) wind so that
/// (b − a) × (c − a) points out of the surface, as the code-made meshes do.
struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
    /// Index into ModelData::materials (a default white one is added where a primitive has none).
    int material = 0;
};

/// A coarser level of detail of a model: fewer triangles, the same materials.
struct ModelLevel {
    std::vector<ModelPrimitive> primitives;
    /// How far its surface lies from the model's source (as the file states it: almost everywhere).
    /// [Units: m, in model space]
    float error = 0.0f;
};

struct ModelData {
    std::string name;
    /// Unique per loaded model within one engine's asset cache (the renderer's slot for it).
    uint32_t id = 0;
    /// The finest level of detail (what bounds, colliders and skins use).
    std::vector<ModelPrimitive> primitives;
    /// How far `primitives` lie from the model's source (0 where the file does not say).
    /// [Units: m, in model space]
    float detailError = 0.0f;
    /// The coarser levels of detail, finer first; empty for a model of one level.
    std::vector<ModelLevel> coarserLevels;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTexture> textures;
    /// Axis-aligned box around every vertex, in model space. [Units: m]
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    /// The parsed file as tinygltf read it (glTF's own axes), for readers of what this struct does
    /// not carry (skins, joints, animations). Its images are left undecoded.
    std::shared_ptr<const tinygltf::Model> gltf;

    Vec3 boundsSize() const { return boundsMax - boundsMin; }
    size_t triangleCount() const;
    size_t levelCount() const { return 1 + coarserLevels.size(); }
    /// Level `k` (0 the finest) of `levelCount()`.
    const std::vector<ModelPrimitive>& level(size_t k) const {
        return k == 0 ? primitives : coarserLevels[k - 1].primitives;
    }
    float levelError(size_t k) const { return k == 0 ? detailError : coarserLevels[k - 1].error; }
};

} // namespace sneak
