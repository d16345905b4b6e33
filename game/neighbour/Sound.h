#pragma once
// The level's background audio: one source under the player that plays the music or the catch
// clip, at the stored volume or muted.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"

namespace sneak {

class TypeRegistry;

/// Sits on the player's object or one of its descendants, next to the AudioSource it drives.
/// The neighbour switches it every frame: `PlayMusicSound` while he is calm, `PlayCatchSound`
/// while he is alerted. Both calls rely on the source's clip rules: assigning the clip it already
/// holds changes nothing, assigning another stops it, so the is-playing test starts the new clip.
class Sound : public Behaviour {
public:
    static void registerType(TypeRegistry& registry);

    /// The music of the level.
    AssetRef<AudioClip> MusicClip;
    /// Replaces the music while the neighbour is alerted.
    AssetRef<AudioClip> CatchClip;

    /// Puts the music on the source and starts it unless the source already plays.
    void PlayMusicSound();
    /// Puts the catch clip on the source and starts it unless the source already plays.
    void PlayCatchSound();

    /// The source taken from the own object when the scene starts (empty before).
    AudioSource* musicSource() const { return MusicSource.get(); }

protected:
    /// Takes the source and applies the stored mute or music volume.
    void start() override;

private:
    void playClip(const AssetRef<AudioClip>& clip);

    Ref<AudioSource> MusicSource;
};

} // namespace sneak
