#pragma once
// Reads a glTF 2.0 binary (.glb) into a ModelData.
//
// glTF is right-handed (+y up, the asset's front towards +z); the engine's world is left-handed
// (+y up, +z forward, +x right). The loader mirrors x on the way in (positions and normals) and
// swaps each triangle's winding, so a model shows as authored with its front towards +z. Node
// transforms are applied (the meshes of every node of the default scene, flattened into model
// space). Readers of skins or animations from ModelData::gltf apply the same mirror,
// M' = S·M·S with S = diag(−1, 1, 1), to joint and bind matrices.
//
// Levels of detail live in the same file. A mesh node of the scene may list, in the MSFT_lod
// extension, the nodes ("ids", finer first; not themselves in the scene) whose meshes are coarser
// versions of its own, and in its extras "lodErrors" how far each level lies from the model's
// source at most, in model-space metres, its own level first:
//   "nodes": [{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1, 2]}},
//              "extras": {"lodErrors": [0.004, 0.012, 0.03]}}, {"mesh": 1}, {"mesh": 2}]
// The node's own mesh becomes ModelData::primitives, the listed ones ModelData::coarserLevels
// with those errors (the renderer picks the coarsest whose error shows under a pixel). A level
// without an error is not read. tools/assets/import_model.cpp writes such files.

#include "engine/render/Model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sneak {

class GltfModelLoader {
public:
    /// Parses `bytes` (a whole .glb file); false with `error` naming what is wrong. `name` names
    /// the model in messages.
    static bool loadGlb(const std::vector<uint8_t>& bytes, const std::string& name, ModelData& out, std::string& error);
    /// Reads the file at `path`, then as loadGlb.
    static bool loadGlbFile(const std::string& path, const std::string& name, ModelData& out, std::string& error);
};

} // namespace sneak
