#pragma once
// Skeletal animation clips: key frames of joint translation, rotation and scale, sampled into a
// Pose; and a Rig, a skeleton with the clips made for it (what a skinned model file carries).

#include "engine/anim/Skeleton.h"

#include <string>
#include <string_view>
#include <vector>

namespace sneak {

enum class ChannelPath { Translation, Rotation, Scale };
/// Linear: values interpolated between keys (rotations spherically, the short way). Step: each key's
/// value holds until the next key.
enum class KeyInterpolation { Linear, Step };

/// The keys of one property of one joint. Before the first key and after the last the end keys
/// hold.
struct JointChannel {
    int joint = 0;
    ChannelPath path = ChannelPath::Rotation;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    /// Strictly increasing. [Units: s]
    std::vector<float> times;
    /// One value per key: xyz for translation and scale, a quaternion as (x, y, z, w) for rotation.
    std::vector<Vec4> values;
};

class SkeletalClip {
public:
    std::string name;
    /// Playing time: the last key's time. [Units: s]
    float length = 0.0f;
    std::vector<JointChannel> channels;

    /// False with `error` naming the clip and channel when a channel addresses a joint the
    /// skeleton lacks, has no keys, a value count unlike its key count, or times out of order.
    bool check(const Skeleton& skeleton, std::string& error) const;
    /// Writes the animated properties of the pose at `time` (clip seconds, wrapped or clamped by
    /// the caller); properties without a channel keep what `pose` holds.
    void sample(float time, Pose& pose) const;
};

/// A skeleton and its clips; immutable once loaded, shared by every figure of a model.
struct Rig {
    Skeleton skeleton;
    std::vector<SkeletalClip> clips;
    /// Index of the clip of that name, or -1.
    int findClip(std::string_view name) const;
};

} // namespace sneak
