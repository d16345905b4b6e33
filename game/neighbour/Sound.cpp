/*
 * Drives a single AudioSource that carries either the level music or the catch clip. start() takes
 * the source from the same object and applies the stored mute or volume; afterwards both public
 * calls go through playClip(), which swaps the clip and starts playback when needed. Without a
 * source they do nothing.
 */
#include "game/neighbour/Sound.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "game/PrefKeys.h"

namespace sneak {

void Sound::start() {
    MusicSource.reset(getComponent<AudioSource>());
    if (!MusicSource)
        logError("Sound on '{}': the object has no AudioSource to play the music on", gameObject().path());

    // Until the menu has stored its first-run defaults the platform's volumes stay as they are.
    const PrefsStore* prefs = engine().service<PrefsStore>();
    if (!prefs || prefs->getInt(prefkeys::kFirst) == 0) return;

    if (prefkeys::isMuted(*prefs)) {
        // Mute silences the whole game through the listener; the menu raises it again.
        if (AudioSystem* audio = engine().service<AudioSystem>())
            audio->setListenerVolume(0.0f);
        else
            logError("Sound on '{}': no audio service to mute", gameObject().path());
        return;
    }
    if (MusicSource) MusicSource->setVolume(prefs->getFloat(prefkeys::kMusic));
}

void Sound::playClip(const AssetRef<AudioClip>& clip) {
    AudioSource* source = MusicSource.get();
    if (!source) return;
    // The clip must be set before the test. In the other order a switch would find the old clip
    // still playing, skip play(), and then stop it, leaving silence until the next call.
    source->setClip(clip);
    if (!source->isPlaying()) source->play();
}

void Sound::PlayMusicSound() { playClip(MusicClip); }

void Sound::PlayCatchSound() { playClip(CatchClip); }

void Sound::registerType(TypeRegistry& registry) {
    registry.add<Sound>("Sound")
        .field("MusicClip", &Sound::MusicClip)
        .field("CatchClip", &Sound::CatchClip)
        .op("PlayMusicSound", &Sound::PlayMusicSound)
        .op("PlayCatchSound", &Sound::PlayCatchSound)
        .validate([](Sound& s, Validation& v) {
            // The component is looked up afresh because MusicSource stays empty until start().
            if (!s.gameObject().getComponent<AudioSource>())
                v.error("", "needs an AudioSource on the same object to play the music on");
        });
}

} // namespace sneak
