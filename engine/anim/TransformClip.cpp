/*
 * Converts a clip document into key tracks and samples them. describe() sets what a document may
 * contain, build() splits its keys into separate position and rotation lists sorted by time, and
 * the samplers interpolate within one list. clipTime() maps elapsed time into the clip's range and
 * is meant to run before sampling. Either list of a track can be empty, so a caller must make sure
 * it has keys before sampling it.
 */
#include "engine/anim/TransformClip.h"

#include "engine/core/DataDocument.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

/// Index of the key segment holding `time` and the blend within it.
template <class K> size_t segment(const std::vector<K>& keys, float time, float& t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float v, const K& k) { return v < k.first; });
    size_t hi = static_cast<size_t>(it - keys.begin());
    // Before the first key, blend 0 on the first segment holds that key's value.
    if (hi == 0) {
        t = 0.0f;
        return 0;
    }
    if (hi >= keys.size()) {
        t = 1.0f;
        // Blend 1 on the last segment gives the last key. At least two keys are needed, as the
        // unsigned subtraction would wrap with fewer; the samplers deal with a single key
        // beforehand.
        return keys.size() - 2;
    }
    const float span = keys[hi].first - keys[hi - 1].first;
    // With keys at 0, 2 and 3, time 2.5 gives hi = 2, a blend of 0.5 and segment 1.
    t = span > 0.0f ? (time - keys[hi - 1].first) / span : 1.0f;
    return hi - 1;
}

} // namespace

void TransformClipData::describe(DocumentBuilder<TransformClipData>& b) {
    b.field("name", &TransformClipData::name)
        .required()
        .nonEmpty()
        .field("length", &TransformClipData::length, Limit::atLeast(0).in("s"))
        .present(&TransformClipData::hasLength)
        .field("loop", &TransformClipData::loop)
        .field("smooth", &TransformClipData::smooth)
        .list("tracks", &TransformClipData::tracks,
              [](DocumentBuilder<Track>& t) {
                  t.field("path", &Track::path)
                      .field("relative", &Track::relative)
                      .list(
                          "keys", &Track::keys,
                          [](DocumentBuilder<Key>& k) {
                              k.field("time", &Key::time, Limit::atLeast(0).in("s"))
                                  .required()
                                  .field("position", &Key::position, Limit::unitOnly("m"))
                                  .present(&Key::hasPosition)
                                  .field("rotation", &Key::rotation, Limit::unitOnly("degrees, Euler angles"))
                                  .present(&Key::hasRotation)
                                  .validate([](Key& key, LoadContext& ctx) {
                                      // The presence flags tell an omitted value from one written
                                      // as zero.
                                      if (!key.hasPosition && !key.hasRotation)
                                          ctx.fail("a key needs a 'position' or a 'rotation'");
                                  });
                          },
                          1)
                      .required();
              })
        .required();
}

TransformClip TransformClipData::build() const {
    TransformClip out;
    out.name = name;
    out.loop = loop;
    out.smooth = smooth;
    float lastKey = 0.0f;
    for (const Track& t : tracks) {
        TransformTrack track;
        track.path = t.path;
        track.relative = t.relative;
        for (const Key& k : t.keys) {
            // The latest key over all tracks counts, whatever order the keys were written in.
            lastKey = std::max(lastKey, k.time);
            // A key without a position adds nothing here, so positions interpolate straight across
            // its time.
            if (k.hasPosition) track.positions.emplace_back(k.time, k.position);
            if (k.hasRotation) track.rotations.emplace_back(k.time, fromEuler(k.rotation));
        }
        auto byTime = [](const auto& a, const auto& b) { return a.first < b.first; };
        // A stable sort keeps keys of equal time in written order, which makes a jump possible: of
        // two keys at 1 s, the first ends the segment before and the second starts the one after.
        std::stable_sort(track.positions.begin(), track.positions.end(), byTime);
        std::stable_sort(track.rotations.begin(), track.rotations.end(), byTime);
        out.tracks.push_back(std::move(track));
    }
    // An explicit length wins even when it is 0 or shorter than the last key.
    out.length = hasLength ? length : lastKey;
    return out;
}

float TransformClip::clipTime(float elapsed) const {
    // Also keeps a zero length away from fmod, which would return NaN.
    if (length <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(elapsed, 0.0f, length);
    float t = std::fmod(elapsed, length);
    // fmod keeps the sign of `elapsed`, so backward playback needs the shift: -0.25 in a 1 s clip
    // becomes 0.75. An elapsed time equal to the length wraps to 0.
    return t < 0.0f ? t + length : t;
}

Vec3 TransformClip::samplePosition(const TransformTrack& track, float time) const {
    const auto& keys = track.positions;
    // A lone key has no segment to interpolate in, so its value holds at all times.
    if (keys.size() == 1) return keys[0].second;
    float t;
    size_t i = segment(keys, time, t);
    // Easing applies to the blend within each segment, not to the clip as a whole.
    if (smooth) t = easeInOut(t);
    return lerp(keys[i].second, keys[i + 1].second, t);
}

Quat TransformClip::sampleRotation(const TransformTrack& track, float time) const {
    const auto& keys = track.rotations;
    if (keys.size() == 1) return keys[0].second;
    float t;
    size_t i = segment(keys, time, t);
    if (smooth) t = easeInOut(t);
    return slerp(keys[i].second, keys[i + 1].second, t);
}

} // namespace sneak
