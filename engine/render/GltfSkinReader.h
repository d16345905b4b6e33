#pragma once
// Reads the skin of a loaded glTF model: its skeleton (at most Skeleton::kMaxJoints joints) and
// animations into a Rig, and each primitive's joint indices and weights (up to four a vertex).
//
// The model loader flattens node transforms into the vertices, which glTF skips for skinned
// meshes, so a skinned mesh's node and the nodes above it must carry no transform of their own;
// joints may nest freely. Joints are put in parent-first order and the vertex joint indices
// renumbered to match. Values come into the engine's axes with the loader's mirror
// M' = S·M·S, S = diag(−1, 1, 1): translations negate x, rotations (x, y, z, w) become
// (x, −y, −z, w). Cubic-spline keys keep their values and play linearly.

#include "engine/anim/SkeletalClip.h"
#include "engine/render/Model.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sneak {

/// Per vertex of one primitive: four joint indices into Rig::skeleton and their weights, which
/// sum to 1.
struct PrimitiveSkin {
    std::vector<glm::u8vec4> joints;
    std::vector<Vec4> weights;
};

struct SkinnedModel {
    std::shared_ptr<const Rig> rig;
    /// One per ModelData::primitives entry, in the same order.
    std::vector<PrimitiveSkin> primitives;
};

class GltfSkinReader {
public:
    /// False with `error` set to a sentence naming the model when it has no skin, more joints
    /// than the shaders hold, a primitive without JOINTS_0 and WEIGHTS_0, or a malformed clip.
    static bool read(const tinygltf::Model& gltf, const ModelData& model, SkinnedModel& out, std::string& error);
};

} // namespace sneak
