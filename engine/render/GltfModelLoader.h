#pragma once
// Reads a glTF 2.0 binary (.glb) into a ModelData.
//
// glTF is right-handed (+y up, the asset's front towards +z); the engine's world is left-handed
// (+y up, +z forward, +x right). The loader mirrors x on the way in (positions and normals) and
// swaps each triangle's winding, so a model shows as authored with its front towards +z. Node
// transforms are applied (the meshes of every node of the default scene, flattened into model
// space). Readers of skins or animations from ModelData::gltf apply the same mirror,
// M' = S·M·S with S = diag(−1, 1, 1), to joint and bind matrices.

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
