/*
 * Validates skeletal clips and samples them into poses. check() establishes what sampling relies
 * on: joint indices in range, at least one key per channel, one value per key and increasing
 * times. sample() repeats little of this, so a clip should have passed check() before it is
 * sampled.
 */
#include "engine/anim/SkeletalClip.h"

#include <algorithm>

namespace sneak {
namespace {

const char* pathName(ChannelPath p) {
    switch (p) {
    case ChannelPath::Translation: return "translation";
    case ChannelPath::Rotation: return "rotation";
    case ChannelPath::Scale: return "scale";
    }
    return "?";
}

Quat toQuat(const Vec4& v) { return makeQuat(v.x, v.y, v.z, v.w); }

/// The channel's value at `time`, as stored (xyz, or a quaternion's xyzw).
Vec4 sampleChannel(const JointChannel& c, float time) {
    const std::vector<float>& t = c.times;
    // Together with the next test this leaves only times strictly between two keys, so the search
    // below has a key on either side.
    if (time <= t.front() || t.size() == 1) return c.values.front();
    if (time >= t.back()) return c.values.back();
    // Finds the first key later than `time`. With keys at 0, 1 and 2, time 1 gives hi = 2 and lo =
    // 1, so a Step channel changes exactly at its key.
    const size_t hi = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    const size_t lo = hi - 1;
    if (c.interpolation == KeyInterpolation::Step) return c.values[lo];
    const float w = (time - t[lo]) / (t[hi] - t[lo]);
    // Blending a quaternion by components would not keep its length, so rotations go through slerp
    // instead.
    if (c.path != ChannelPath::Rotation) return c.values[lo] + (c.values[hi] - c.values[lo]) * w;
    const Quat q = slerp(toQuat(c.values[lo]), toQuat(c.values[hi]), w);
    return Vec4(q.x, q.y, q.z, q.w);
}

} // namespace

bool SkeletalClip::check(const Skeleton& skeleton, std::string& error) const {
    for (size_t i = 0; i < channels.size(); ++i) {
        const JointChannel& c = channels[i];
        const std::string at =
            "clip '" + name + "', channel " + std::to_string(i + 1) + " (" + pathName(c.path) + "): ";
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // The comma expression stores the message and returns false.
        if (c.joint < 0 || static_cast<size_t>(c.joint) >= skeleton.joints.size())
            return error = at + "animates a node that is not a joint of the skin", false;
        if (c.times.empty()) return error = at + "has no keys", false;
        if (c.values.size() != c.times.size())
            return error = at + std::to_string(c.times.size()) + " key times but " + std::to_string(c.values.size()) +
                           " values",
                   false;
        // Equal times are refused as well, since they would give sampleChannel() a zero divisor;
        // the negated test also catches NaN.
        for (size_t k = 1; k < c.times.size(); ++k)
            if (!(c.times[k] > c.times[k - 1])) return error = at + "key times must increase", false;
        if (!(c.times.front() >= 0.0f)) return error = at + "key times must be 0 or more", false;
    }
    return true;
}

void SkeletalClip::sample(float time, Pose& pose) const {
    for (const JointChannel& c : channels) {
        // A pose shorter than the skeleton is tolerated: channels of the joints it lacks are
        // skipped.
        if (static_cast<size_t>(c.joint) >= pose.size()) continue;
        JointPose& p = pose[static_cast<size_t>(c.joint)];
        const Vec4 v = sampleChannel(c, time);
        switch (c.path) {
        case ChannelPath::Translation: p.translation = Vec3(v); break;
        // End keys and Step keys come back as stored, so the length is corrected here.
        case ChannelPath::Rotation: p.rotation = glm::normalize(toQuat(v)); break;
        case ChannelPath::Scale: p.scale = Vec3(v); break;
        }
    }
}

int Rig::findClip(std::string_view n) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == n) return static_cast<int>(i);
    return -1;
}

} // namespace sneak
