/*
 * Checks joint hierarchies and turns local joint poses into skinning matrices. The parent-first
 * order that check() enforces is what lets skinMatrices() finish in a single forward pass. Poses
 * are matched to joints purely by index, so a pose belongs to the joint order it was made for.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>

namespace sneak {

bool Skeleton::check(std::string& error) const {
    if (joints.empty()) return error = "a skeleton needs at least one joint", false;
    if (joints.size() > kMaxJoints)
        return error = "the skeleton has " + std::to_string(joints.size()) + " joints; at most " +
                       std::to_string(kMaxJoints) + " are supported",
               false;
    for (size_t i = 0; i < joints.size(); ++i) {
        const int p = joints[i].parent;
        // Refusing p equal to i as well rules out a joint that is its own parent, and with it any
        // cycle.
        if (p >= static_cast<int>(i) || p < -1)
            return error = "joint '" + joints[i].name + "' has a parent that does not come before it", false;
    }
    return true;
}

int Skeleton::findJoint(std::string_view name) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name) return static_cast<int>(i);
    return -1;
}

void Skeleton::restPose(Pose& out) const {
    out.resize(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) out[i] = joints[i].rest;
}

Mat4 poseMatrix(const JointPose& p) {
    Mat4 m = glm::mat4_cast(p.rotation);
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so scale
    // acts before rotation.
    m[0] *= p.scale.x;
    m[1] *= p.scale.y;
    m[2] *= p.scale.z;
    m[3] = Vec4(p.translation, 1.0f);
    return m;
}

void Skeleton::skinMatrices(const Pose& pose, std::vector<Mat4>& globals, std::vector<Mat4>& out) const {
    globals.resize(joints.size());
    out.resize(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) {
        // `pose` is indexed without a check and must hold at least as many entries as there are
        // joints.
        const Mat4 local = poseMatrix(pose[i]);
        const int p = joints[i].parent;
        // The parent's index is lower, so its global matrix was already computed in this pass.
        globals[i] = p < 0 ? local : globals[static_cast<size_t>(p)] * local;
        out[i] = globals[i] * joints[i].inverseBind;
    }
}

void blendPoses(const Pose& a, const Pose& b, float weight, Pose& out) {
    const size_t n = std::min(a.size(), b.size());
    // When `out` is one of the inputs, this only drops entries past the shorter pose, which the
    // loop does not read.
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        out[i].translation = lerp(a[i].translation, b[i].translation, weight);
        out[i].rotation = nlerp(a[i].rotation, b[i].rotation, weight);
        out[i].scale = lerp(a[i].scale, b[i].scale, weight);
    }
}

} // namespace sneak
