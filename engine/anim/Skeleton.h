#pragma once
// A skeleton for skinned meshes: joints in parent-first order, their rest poses and inverse bind
// matrices, and the pose arithmetic that turns joint poses into skinning matrices.

#include "engine/core/Math.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// One joint's local transform: translation, rotation, scale (applied scale first).
struct JointPose {
    Vec3 translation{0.0f};
    Quat rotation = identityQuat();
    Vec3 scale{1.0f};
};

/// Local transforms of every joint of a skeleton, indexed like Skeleton::joints.
using Pose = std::vector<JointPose>;

struct Joint {
    std::string name;
    /// Index of the parent joint, always lower than this joint's own index; -1 for a root.
    int parent = -1;
    /// From the mesh's model space to this joint's space at bind time.
    Mat4 inverseBind{1.0f};
    JointPose rest;
};

class Skeleton {
public:
    /// The most joints a skinned mesh may have: the shaders hold this many joint matrices.
    static constexpr size_t kMaxJoints = 64;

    std::vector<Joint> joints;

    /// False with `error` set to a sentence when the skeleton is empty, has more than kMaxJoints
    /// joints, or names a parent that does not come before its child.
    bool check(std::string& error) const;
    int findJoint(std::string_view name) const;
    void restPose(Pose& out) const;
    /// Model-space matrix of each joint (`globals`) and its skinning matrix, global · inverse
    /// bind (`out`). Both are resized to the joint count; no allocation once they have that size.
    void skinMatrices(const Pose& pose, std::vector<Mat4>& globals, std::vector<Mat4>& out) const;
};

/// The matrix T·R·S of a joint pose.
Mat4 poseMatrix(const JointPose& p);
/// Joint by joint: translation and scale interpolated linearly, rotation along the short arc;
/// weight 0 gives `a`, 1 gives `b`. `out` may be `a` or `b`.
void blendPoses(const Pose& a, const Pose& b, float weight, Pose& out);

} // namespace sneak
