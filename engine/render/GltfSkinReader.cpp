/*
 * Builds a skeleton, its animation clips and per-vertex joint weights from the first skin of a
 * parsed glTF model, to go with a ModelData already loaded from the same model. Joints are sorted
 * parents first, and the resulting slot-to-joint table then translates animation targets and
 * vertex joint indices, so the skeleton has to be built before either. Poses, bind matrices and
 * keys are mirrored in x as they are read. Primitives are paired with the loaded ones purely by
 * visiting order. A failed check ends the read with false and a message.
 */
#include "engine/render/GltfSkinReader.h"

#include "engine/render/GltfChecks.h"
#include "engine/render/GltfInclude.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sneak {
namespace {

/// Reads accessor `index` as float or unsigned values (normalised ones scaled to 0..1), `n` a
/// element; false with `error` when it does not exist, has another shape or runs past its buffer.
bool readAccessor(const tinygltf::Model& m, int index, int n, std::vector<float>& out, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
        return error = "accessor " + std::to_string(index) + " does not exist", false;
    // The shape must match exactly: callers step through the flat result `n` floats at a time.
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != n)
        return error = "accessor " + std::to_string(index) + " has " +
                       std::to_string(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type))) +
                       " components, not " + std::to_string(n),
               false;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (size <= 0) return error = "accessor " + std::to_string(index) + " has an unknown component type", false;
    // The span is checked against the buffer before anything is made for it: a count of 2^62
    // cannot wrap into a small allocation.
    gltf::AccessorSpan span;
    if (!gltf::accessorSpan(m, index, static_cast<size_t>(size) * static_cast<size_t>(n), span, error)) return false;
    out.resize(span.count * static_cast<size_t>(n));
    for (size_t i = 0; i < span.count; ++i)
        for (int c = 0; c < n; ++c) {
            // `stride` steps between elements, while the components inside one are packed. With 4
            // unsigned bytes an element and a stride of 8, component 3 of element 2 is at byte 2 *
            // 8 + 3 = 19.
            const unsigned char* p = span.data + i * span.stride + static_cast<size_t>(c * size);
            float v = 0.0f;
            switch (a.componentType) {
            // Copied with memcpy because the bytes in the buffer need not be aligned for a float.
            case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p / (a.normalized ? 255.0f : 1.0f); break;
            // A normalised 65535 becomes 1.0, as weights need; without the flag the number stays
            // whole, as joint indices need.
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, p, 2);
                v = u / (a.normalized ? 65535.0f : 1.0f);
                break;
            }
            // Signed integer components end here. `out` already has its full size by then, so
            // callers must not use it after a false.
            default: return error = "accessor " + std::to_string(index) + " is neither float nor unsigned", false;
            }
            out[i * static_cast<size_t>(n) + static_cast<size_t>(c)] = v;
        }
    return true;
}

Vec3 mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps turns about x and reverses those about y and z. A quarter turn about y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirrored(Quat q) { return makeQuat(q.x, -q.y, -q.z, q.w); }
// S is its own inverse, so S·A·S · S·B·S = S·(A·B)·S: matrices mirrored one by one still chain
// correctly from parent to child.
Mat4 mirrored(const Mat4& m) {
    const Mat4 s = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    return s * m * s;
}

// Gives the node's local transform, already mirrored. A matrix is taken apart first, then separate
// translation, rotation or scale entries replace the matching part; whatever the node leaves out
// keeps JointPose's default.
JointPose nodePose(const tinygltf::Node& node) {
    JointPose p;
    if (node.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        p.translation = Vec3(m[3]);
        // The lengths of the three axis columns are the scale; dividing them out leaves the pure
        // rotation that quat_cast needs.
        p.scale = {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
        p.rotation = glm::quat_cast(glm::mat3(Vec3(m[0]) / p.scale.x, Vec3(m[1]) / p.scale.y, Vec3(m[2]) / p.scale.z));
    }
    if (node.translation.size() == 3)
        p.translation = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
    if (node.rotation.size() == 4)
        p.rotation = makeQuat(float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]),
                              float(node.rotation[3]));
    if (node.scale.size() == 3) p.scale = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
    // Scale needs no mirroring, since S·diag(s)·S = diag(s).
    p.translation = mirrored(p.translation);
    p.rotation = mirrored(glm::normalize(p.rotation));
    return p;
}

// Judges by presence, not value: a node that spells out an identity transform counts as having
// one.
bool hasOwnTransform(const tinygltf::Node& n) {
    return n.matrix.size() == 16 || n.translation.size() == 3 || n.rotation.size() == 4 || n.scale.size() == 3;
}

/// The triangle primitives in the order the model loader visits them: the default scene's roots,
/// depth first; with the node each came from.
void collectPrimitives(const tinygltf::Model& m, int node, int depth,
                       std::vector<std::pair<int, const tinygltf::Primitive*>>& out) {
    if (node < 0 || static_cast<size_t>(node) >= m.nodes.size() || depth > gltf::kMaxNodeDepth) return;
    const tinygltf::Node& n = m.nodes[static_cast<size_t>(node)];
    // Mode -1 means the file gave none, for which glTF's default is triangles.
    if (n.mesh >= 0 && static_cast<size_t>(n.mesh) < m.meshes.size())
        for (const tinygltf::Primitive& p : m.meshes[static_cast<size_t>(n.mesh)].primitives)
            if (p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == -1) out.emplace_back(node, &p);
    // Children come after the node's own primitives. The order matters, because `read` pairs the
    // result with the loaded model by index.
    for (int child : n.children) collectPrimitives(m, child, depth + 1, out);
}

} // namespace

bool GltfSkinReader::read(const tinygltf::Model& m, const ModelData& model, SkinnedModel& out, std::string& error) {
    const std::string at = "model '" + model.name + "': ";
    // The parent walks below end only on a graph without loops.
    if (!gltf::checkNodeGraph(m, error)) return error = at + error, false;
    if (m.skins.empty()) return error = at + "has no skin", false;
    const tinygltf::Skin& skin = m.skins[0];
    if (skin.joints.size() > Skeleton::kMaxJoints)
        return error = at + "the skin has " + std::to_string(skin.joints.size()) + " joints; at most " +
                       std::to_string(Skeleton::kMaxJoints) + " are supported",
               false;
    // Each joint is compared with those before it. A node listed twice would own two slots, while
    // jointSlot finds only the first.
    for (size_t i = 0; i < skin.joints.size(); ++i) {
        const int j = skin.joints[i];
        if (j < 0 || static_cast<size_t>(j) >= m.nodes.size()) return error = at + "a joint names no node", false;
        if (std::find(skin.joints.begin(), skin.joints.begin() + static_cast<std::ptrdiff_t>(i), j) !=
            skin.joints.begin() + static_cast<std::ptrdiff_t>(i))
            return error = at + "the skin lists node " + std::to_string(j) + " twice", false;
    }

    // Parents by node, then the joints in parent-first order.
    std::vector<int> parentOf(m.nodes.size(), -1);
    for (size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children)
            if (c >= 0 && static_cast<size_t>(c) < m.nodes.size())
                parentOf[static_cast<size_t>(c)] = static_cast<int>(i);
    // Maps a node to its place in the skin's joint list, the numbering that the bind matrices and
    // JOINTS_0 use; -1 for a node that is not a joint.
    const auto jointSlot = [&](int node) {
        auto it = std::find(skin.joints.begin(), skin.joints.end(), node);
        return it == skin.joints.end() ? -1 : static_cast<int>(it - skin.joints.begin());
    };
    // Climbs to the nearest joint above and returns its node. Plain grouping nodes are stepped
    // over, as they change nothing. -1 means no joint above, so the joint is a root; -2 means a
    // transform lies in between that the skeleton has no place for.
    const auto jointParentNode = [&](int node) {
        for (int p = parentOf[static_cast<size_t>(node)]; p >= 0; p = parentOf[static_cast<size_t>(p)]) {
            if (jointSlot(p) >= 0) return p;
            if (hasOwnTransform(m.nodes[static_cast<size_t>(p)])) return -2;
        }
        return -1;
    };
    // Bind matrices are optional in glTF; with none, the joints keep Joint's default inverseBind.
    std::vector<float> inverseBinds;
    if (skin.inverseBindMatrices >= 0 && !readAccessor(m, skin.inverseBindMatrices, 16, inverseBinds, error))
        return error = at + "inverse bind matrices: " + error, false;
    if (!inverseBinds.empty() && inverseBinds.size() != skin.joints.size() * 16)
        return error = at + "the skin has " + std::to_string(skin.joints.size()) + " joints but " +
                       std::to_string(inverseBinds.size() / 16) + " inverse bind matrices",
               false;
    // A bind matrix that is not finite, or cannot be inverted, folds the mesh into a point or
    // spreads it to infinity.
    for (size_t slot = 0; slot < inverseBinds.size() / 16; ++slot) {
        const Mat4 bind = glm::make_mat4(&inverseBinds[slot * 16]);
        const float det = glm::determinant(bind);
        const Mat4 inverse = glm::inverse(bind);
        // The determinant scales with the cube of a uniform scale: 0.001 gives 1e-9 and passes,
        // 0.00001 gives 1e-15 and is refused.
        bool finite = std::isfinite(det) && std::abs(det) > 1e-12f;
        for (int c = 0; c < 4 && finite; ++c)
            for (int r = 0; r < 4 && finite; ++r) finite = std::isfinite(bind[c][r]) && std::isfinite(inverse[c][r]);
        if (!finite)
            return error = at + "the inverse bind matrix of joint '" +
                           m.nodes[static_cast<size_t>(skin.joints[slot])].name + "' is not finite or not invertible",
                   false;
    }

    auto rig = std::make_shared<Rig>();
    std::vector<int> order; // skin slot of each skeleton joint
    // Skeleton joint of each skin slot, -1 until placed; the clips and weights below are
    // translated through it.
    std::vector<int> jointOfSlot(skin.joints.size(), -1);
    // Each pass places the joints whose parent is already in the skeleton. For slots listed as
    // hand, arm, root, the first pass places only root (joint 0), the second arm (1), the third
    // hand (2), so jointOfSlot ends as {2, 1, 0}.
    while (order.size() < skin.joints.size()) {
        const size_t before = order.size();
        for (size_t slot = 0; slot < skin.joints.size(); ++slot) {
            if (jointOfSlot[slot] >= 0) continue;
            const int node = skin.joints[slot];
            const int parentNode = jointParentNode(node);
            if (parentNode == -2)
                return error = at + "joint '" + m.nodes[static_cast<size_t>(node)].name +
                               "' sits under a node that is not a joint but has a transform",
                       false;
            // Goes from parent node to skin slot to skeleton joint, since Joint::parent counts in
            // skeleton order.
            const int parent = parentNode < 0 ? -1 : jointOfSlot[static_cast<size_t>(jointSlot(parentNode))];
            if (parentNode >= 0 && parent < 0) continue; // its parent is not placed yet
            Joint joint;
            joint.name = m.nodes[static_cast<size_t>(node)].name;
            joint.parent = parent;
            joint.rest = nodePose(m.nodes[static_cast<size_t>(node)]);
            if (!inverseBinds.empty()) joint.inverseBind = mirrored(glm::make_mat4(&inverseBinds[slot * 16]));
            jointOfSlot[slot] = static_cast<int>(rig->skeleton.joints.size());
            rig->skeleton.joints.push_back(std::move(joint));
            order.push_back(static_cast<int>(slot));
        }
        // A pass that places nothing would repeat forever, so it ends the read.
        if (order.size() == before) return error = at + "the joints' parents form a loop", false;
    }
    if (!rig->skeleton.check(error)) return error = at + error, false;

    for (size_t ai = 0; ai < m.animations.size(); ++ai) {
        const tinygltf::Animation& anim = m.animations[ai];
        SkeletalClip clip;
        // Unnamed clips are numbered by their position among all animations: an unnamed second one
        // is "Clip2" even if the first has a name.
        clip.name = anim.name.empty() ? "Clip" + std::to_string(ai + 1) : anim.name;
        for (const tinygltf::AnimationChannel& ch : anim.channels) {
            const int slot = jointSlot(ch.target_node);
            // Channels that move a node outside the skin, or name no existing sampler, are dropped
            // without failing the read.
            if (slot < 0 || ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size()) continue;
            JointChannel c;
            c.joint = jointOfSlot[static_cast<size_t>(slot)];
            int n = 3;
            if (ch.target_path == "translation")
                c.path = ChannelPath::Translation;
            else if (ch.target_path == "rotation")
                c.path = ChannelPath::Rotation, n = 4;
            else if (ch.target_path == "scale")
                c.path = ChannelPath::Scale;
            else
                continue; // morph weights: not a joint property
            const tinygltf::AnimationSampler& s = anim.samplers[static_cast<size_t>(ch.sampler)];
            // Cubic splines are played as linear: their key values are kept and their tangents
            // dropped.
            c.interpolation = s.interpolation == "STEP" ? KeyInterpolation::Step : KeyInterpolation::Linear;
            std::vector<float> values;
            if (!readAccessor(m, s.input, 1, c.times, error) || !readAccessor(m, s.output, n, values, error))
                return error = at + "clip '" + clip.name + "': " + error, false;
            const bool cubic = s.interpolation == "CUBICSPLINE";
            // A cubic key stores an in-tangent, the value and an out-tangent. Five cubic rotation
            // keys therefore need 5 * 3 * 4 = 60 floats.
            const size_t perKey = cubic ? 3 : 1;
            if (values.size() != c.times.size() * perKey * static_cast<size_t>(n))
                return error = at + "clip '" + clip.name + "': " + std::to_string(c.times.size()) + " key times but " +
                               std::to_string(values.size() / (perKey * static_cast<size_t>(n))) + " values",
                       false;
            for (size_t k = 0; k < c.times.size(); ++k) {
                // The extra 1 skips the in-tangent. For key 2 of a cubic rotation the value starts
                // at float (2 * 3 + 1) * 4 = 28.
                const float* v = &values[(k * perKey + (cubic ? 1 : 0)) * static_cast<size_t>(n)];
                if (c.path == ChannelPath::Rotation) {
                    // The same mirroring as for rest poses in nodePose, so keys and rest pose
                    // share one space.
                    const Quat q = mirrored(glm::normalize(makeQuat(v[0], v[1], v[2], v[3])));
                    c.values.emplace_back(q.x, q.y, q.z, q.w);
                } else {
                    // Translations are mirrored, scales are not; the fourth component is only
                    // filler here.
                    const Vec3 t =
                        c.path == ChannelPath::Translation ? mirrored(Vec3(v[0], v[1], v[2])) : Vec3(v[0], v[1], v[2]);
                    c.values.emplace_back(t, 0.0f);
                }
            }
            // Takes the last key as the channel's end, which relies on times in ascending order;
            // the clip lasts as long as its longest channel.
            if (!c.times.empty()) clip.length = std::max(clip.length, c.times.back());
            clip.channels.push_back(std::move(c));
        }
        if (!clip.check(rig->skeleton, error)) return error = at + error, false;
        rig->clips.push_back(std::move(clip));
    }

    // The primitives' weights, matched to the loader's primitives by visiting order.
    std::vector<std::pair<int, const tinygltf::Primitive*>> prims;
    // Without a default scene the first one is used; if that does not exist either, the walk
    // starts from the nodes without a parent.
    const int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (static_cast<size_t>(scene) < m.scenes.size())
        for (int root : m.scenes[static_cast<size_t>(scene)].nodes) collectPrimitives(m, root, 0, prims);
    else
        for (int root : gltf::parentlessNodes(m)) collectPrimitives(m, root, 0, prims);
    // Equal counts are needed before `prims[pi]` and `model.primitives[pi]` can be indexed
    // together.
    if (prims.size() != model.primitives.size())
        return error = at + "its primitives do not match the loaded model's", false;
    // `out` is first touched here: earlier failures leave it as it was, later ones may leave some
    // primitives in it, but its rig is replaced only at the very end.
    out.primitives.clear();
    for (size_t pi = 0; pi < prims.size(); ++pi) {
        const tinygltf::Primitive& p = *prims[pi].second;
        const size_t count = model.primitives[pi].vertices.size();
        // Walks from the mesh's node up to its root, passing over joints. The loader applies node
        // transforms to the vertices, which would move them away from the pose the bind matrices
        // expect.
        for (int node = prims[pi].first; node >= 0; node = parentOf[static_cast<size_t>(node)])
            if (jointSlot(node) < 0 && hasOwnTransform(m.nodes[static_cast<size_t>(node)]))
                return error = at + "the skinned mesh's node '" + m.nodes[static_cast<size_t>(node)].name +
                               "' or one above it has a transform of its own",
                       false;
        // Only the first attribute set is read, so a vertex follows at most four joints.
        auto joints = p.attributes.find("JOINTS_0");
        auto weights = p.attributes.find("WEIGHTS_0");
        if (joints == p.attributes.end() || weights == p.attributes.end())
            return error = at + "primitive " + std::to_string(pi + 1) + " has no JOINTS_0 and WEIGHTS_0", false;
        std::vector<float> j, w;
        if (!readAccessor(m, joints->second, 4, j, error) || !readAccessor(m, weights->second, 4, w, error))
            return error = at + "primitive " + std::to_string(pi + 1) + ": " + error, false;
        if (j.size() != count * 4 || w.size() != count * 4)
            return error = at + "primitive " + std::to_string(pi + 1) + ": the weights do not cover every vertex",
                   false;
        PrimitiveSkin ps;
        ps.joints.resize(count);
        ps.weights.resize(count);
        for (size_t v = 0; v < count; ++v) {
            Vec4 weight(w[v * 4], w[v * 4 + 1], w[v * 4 + 2], w[v * 4 + 3]);
            for (int k = 0; k < 4; ++k) {
                // A float joint index may be anything (NaN, negative, huge): compared before it is cast.
                const float index = j[v * 4 + static_cast<size_t>(k)];
                // NaN fails both comparisons and so counts as out of range.
                const bool inRange = index >= 0.0f && index < static_cast<float>(skin.joints.size());
                const size_t slot = inRange ? static_cast<size_t>(index) : skin.joints.size();
                if (slot >= skin.joints.size()) {
                    // A bad index matters only if it carries weight. Unused entries may hold
                    // anything, and are pointed at joint 0, where their zero weight adds nothing.
                    if (weight[k] > 0.0f)
                        return error = at + "primitive " + std::to_string(pi + 1) + ": vertex " + std::to_string(v) +
                                       " names joint " + (inRange ? std::to_string(slot) : std::to_string(index)) +
                                       " of " + std::to_string(skin.joints.size()),
                               false;
                    ps.joints[v][k] = 0;
                    continue;
                }
                // The file counts joints by skin slot, the skeleton in parent-first order. In the
                // hand, arm, root example, slot 0 is stored as joint 2.
                ps.joints[v][k] = static_cast<uint8_t>(jointOfSlot[slot]);
            }
            // Weights are rescaled to add up to 1: (0.5, 0.25, 0, 0) becomes about (0.667, 0.333,
            // 0, 0). A vertex with no weight at all follows its first listed joint fully, as
            // dividing by a zero sum would give NaN.
            const float sum = weight.x + weight.y + weight.z + weight.w;
            ps.weights[v] = sum > 0.0f ? weight / sum : Vec4(1, 0, 0, 0);
        }
        out.primitives.push_back(std::move(ps));
    }
    out.rig = std::move(rig);
    return true;
}

} // namespace sneak
