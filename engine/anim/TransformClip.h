#pragma once
// A transform clip: key frames of local position and rotation for objects under an animator.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace sneak {

template <class S> class DocumentBuilder;
class LoadContext;

/// The keys of one animated object, addressed by its path below the animator's object
/// ("Hinge", "Body/LeftLeg"; "" is the animator's own object).
struct TransformTrack {
    std::string path;
    /// Keys add to the object's pose at bind time instead of replacing it.
    bool relative = false;
    /// Keys sorted by time (s, m).
    std::vector<std::pair<float, Vec3>> positions;
    /// Keys sorted by time (s); written in files as Euler angles in degrees.
    std::vector<std::pair<float, Quat>> rotations;
};

/// One clip. Between keys the values are interpolated linearly, or with ease-in-out per segment
/// when `smooth` is set; before the first key and after the last the end keys hold.
///
///   {"name": "Opening", "length": 1.0, "loop": false, "smooth": true, "tracks": [
///     {"path": "Hinge", "keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, -95, 0]}]}]}
class TransformClip {
public:
    std::string name;
    /// Playing time; defaults to the last key's time (s).
    float length = 0.0f;
    bool loop = false;
    bool smooth = false;
    std::vector<TransformTrack> tracks;

    /// `time` in clip seconds, already wrapped or clamped by the caller.
    Vec3 samplePosition(const TransformTrack& track, float time) const;
    Quat sampleRotation(const TransformTrack& track, float time) const;
    /// Clip seconds for `elapsed` seconds of play: wrapped when looping, else clamped.
    float clipTime(float elapsed) const;
};

/// A clip as its file writes it: keys listed per track, rotations as Euler angles.
struct TransformClipData {
    struct Key {
        float time = 0.0f;
        Vec3 position{0.0f};
        Vec3 rotation{0.0f};
        bool hasPosition = false;
        bool hasRotation = false;
    };
    struct Track {
        std::string path;
        bool relative = false;
        std::vector<Key> keys;
    };
    std::string name;
    float length = 0.0f;
    bool hasLength = false;
    bool loop = false;
    bool smooth = false;
    std::vector<Track> tracks;

    /// The keys of a clip in a controller file, with their limits and units.
    static void describe(DocumentBuilder<TransformClipData>& b);
    /// The clip to play: keys split by channel and sorted by time.
    TransformClip build() const;
};

} // namespace sneak
