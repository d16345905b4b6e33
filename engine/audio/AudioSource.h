#pragma once
// A sound emitter on a scene object: one clip at a time, plus overlapping one-shots.

#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace sneak {

class AudioSystem;
class TypeRegistry;

/// Plays its clip (play, stop, loop) and any number of one-shots of other clips.
///
/// Rules the game relies on:
/// - setClip with the clip the source already holds changes nothing: a playing clip plays on.
/// - setClip with a different clip stops everything the source plays (its clip and its
///   one-shots), so isPlaying() is false until the next play(). With a crossFade the clip that
///   played is not cut but fades out on a voice of its own (no longer this source's), and the
///   next play() fades the new clip in over the same time.
/// - A clip that is not looping stops playing once its length (at the source's pitch) has passed.
/// - Sounds follow unscaled time: a time scale of 0 (a pause panel) does not pause them.
/// A disabled source, or one on a hidden object, is silent and plays nothing.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return m_clip.asset; }
    void setClip(std::shared_ptr<AudioClip> clip);
    void setClip(const AssetRef<AudioClip>& clip) { setClip(clip.asset); }

    /// Starts the clip from its beginning (restarting it when it plays). Nothing without a clip.
    void play();
    /// Plays `clip` once on top of whatever plays, at volume × `volumeScale`; the source's own
    /// clip is not changed.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void playOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1.0f) {
        playOneShot(clip.asset, volumeScale);
    }
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// True while the clip or any one-shot of this source plays.
    bool isPlaying() const { return m_playing || m_oneShots > 0; }

    float volume() const { return m_volume; }
    /// Clamped to 0..1; applies at once, to one-shots in flight too.
    void setVolume(float volume);
    float pitch() const { return m_pitch; }
    /// Clamped to 0.1..4; applies at once.
    void setPitch(float pitch);
    bool loop() const { return m_loop; }
    void setLoop(bool loop);
    bool spatial() const { return m_spatial; }
    void setSpatial(bool spatial);
    bool playOnAwake() const { return m_playOnAwake; }
    float minDistance() const { return m_minDistance; }
    float maxDistance() const { return m_maxDistance; }
    float crossFade() const { return m_crossFade; }
    void setCrossFade(float seconds) { m_crossFade = std::max(0.0f, seconds); }

    /// Muffles everything the source plays, as a wall between it and the ear does: `gain` lowers
    /// the whole sound, `highGain` its high frequencies on top (OpenAL's EFX low-pass; where the
    /// sound library has no filters only `gain` applies). 1 and 1 is the open sound. Applies at
    /// once, to one-shots in flight too. 0 to 1.
    void setLowPass(float gain, float highGain);
    float lowPassGain() const { return m_lowPassGain; }
    float lowPassHighGain() const { return m_lowPassHighGain; }

    static void registerType(TypeRegistry& registry);

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    /// Joins the audio system when the source can sound; false when it cannot.
    bool ensureRegistered();
    void leaveSystem();
    VoiceParams voiceParams(float volumeScale) const;
    /// The gain the clip's voice has when no fade runs.
    float clipGain() const { return voiceParams(1.0f).gain; }

    /// The clip, by asset name in scene data.
    AssetRef<AudioClip> m_clip;
    /// Gain, 0 silent to 1 full.
    float m_volume = 1.0f;
    /// Playback rate, 1 the clip's own.
    float m_pitch = 1.0f;
    bool m_loop = false;
    /// Placed at the object's position and heard from the listener's; otherwise heard as is.
    bool m_spatial = false;
    /// Plays the clip when the source becomes active (scene start, object shown).
    bool m_playOnAwake = false;
    /// Full gain up to this distance from the listener (spatial only).
    float m_minDistance = 1.0f;
    /// No further fall-off beyond this distance (spatial only); not below minDistance.
    float m_maxDistance = 50.0f;
    /// Time over which a clip switch fades the old clip out and the new one in; 0 cuts.
    float m_crossFade = 0.0f;
    float m_lowPassGain = 1.0f;
    float m_lowPassHighGain = 1.0f;

    AudioSystem* m_system = nullptr;
    size_t m_systemIndex = 0;
    bool m_registered = false;
    uint32_t m_voice = 0;
    bool m_playing = false;
    int m_oneShots = 0;
    uint64_t m_positionStamp = 0;
    bool m_warnedSilent = false;
    /// A clip was switched with a fade: the next play() fades in.
    bool m_fadeInNext = false;
    bool m_fadingIn = false;
};

} // namespace sneak
