/*
 * Turns a scene object's sound settings into calls on a device voice, which the source creates
 * when it first plays and keeps until a cross-fade or leaving the audio system takes it away.
 * Playback goes through ensureRegistered, so a source can join the system late and a hidden or
 * disabled one stays silent. Setters store their value first and reach the device only while
 * registered; voiceParams gathers the stored values again at the next play. One-shots and fades
 * are handed to the system, which updates m_oneShots, m_playing and m_fadingIn as sounds end.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace sneak {

void AudioSource::registerType(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::m_clip)
        .field("volume", &AudioSource::m_volume, Limit::atLeast(0).atMost(1))
        .field("pitch", &AudioSource::m_pitch, Limit::atLeast(0.1).atMost(4))
        .field("loop", &AudioSource::m_loop)
        .field("spatial", &AudioSource::m_spatial)
        .field("playOnAwake", &AudioSource::m_playOnAwake)
        .field("minDistance", &AudioSource::m_minDistance, Limit::above(0).in("m"))
        .field("maxDistance", &AudioSource::m_maxDistance, Limit::unitOnly("m"))
        .field("crossFade", &AudioSource::m_crossFade, Limit::atLeast(0).atMost(10).in("s"))
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .validate("maxDistance at least minDistance; playOnAwake needs a clip", [](AudioSource& s, Validation& v) {
            // Written as a negated >= so that a NaN maxDistance, which fails that comparison, is
            // reported too. Setting only minDistance to 60 is also refused, as maxDistance stays
            // at its default 50.
            if (!(s.m_maxDistance >= s.m_minDistance)) v.error("maxDistance", "must not be below minDistance");
            if (s.m_playOnAwake && !s.m_clip) v.error("playOnAwake", "is set but the source has no clip");
        });
}

VoiceParams AudioSource::voiceParams(float volumeScale) const {
    VoiceParams p;
    // The product is clamped, not the scale: volume 0.8 at scale 1.5 gives 1.2, which is held at
    // 1, while volume 0.5 gives 0.75.
    p.gain = std::clamp(m_volume * volumeScale, 0.0f, 1.0f);
    p.pitch = m_pitch;
    p.loop = m_loop;
    p.spatial = m_spatial;
    p.position = transform().position();
    p.minDistance = m_minDistance;
    p.maxDistance = m_maxDistance;
    p.lowPassGain = m_lowPassGain;
    p.lowPassHighGain = m_lowPassHighGain;
    // Without filters the wall can only make the sound quieter.
    if (m_system && !m_system->device().hasLowPass()) p.gain *= m_lowPassGain;
    return p;
}

bool AudioSource::ensureRegistered() {
    if (m_registered) return true;
    // Also reachable from another component's awake, before this one's onEnable has run.
    if (!enabled() || !gameObject().activeInHierarchy() || gameObject().isDestroying()) return false;
    if (!m_system) m_system = engine().service<AudioSystem>();
    if (!m_system) {
        if (!m_warnedSilent) logWarning("AudioSource on '{}': the engine has no audio system", gameObject().path());
        m_warnedSilent = true;
        return false;
    }
    m_system->addSource(*this);
    m_registered = true;
    return true;
}

void AudioSource::leaveSystem() {
    if (!m_registered) return;
    // Must come before m_registered is cleared: stop returns at once on an unregistered source,
    // and one-shots would keep a pointer to it.
    stop();
    if (m_voice) m_system->device().destroyVoice(m_voice);
    m_voice = 0;
    m_system->removeSource(*this);
    m_registered = false;
}

void AudioSource::onEnable() {
    if (ensureRegistered() && m_playOnAwake && m_clip) play();
}

void AudioSource::onDisable() { leaveSystem(); }

void AudioSource::onDestroy() { leaveSystem(); }

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_clip.asset) return;
    if (m_registered && m_playing && m_crossFade > 0.0f) {
        // The old clip's voice leaves the source and fades out on its own; the source takes a
        // fresh voice at its next play.
        m_system->cancelFadeIn(*this);
        m_fadingIn = false;
        m_system->fadeOut(m_voice, m_clip.asset, m_crossFade);
        m_voice = 0;
        m_playing = false;
        m_fadeInNext = true;
    }
    // After a cross-fade m_playing is already false, so this only ends the one-shots. m_fadeInNext
    // survives it: switching from A to B and then to C before any play fades A out once, and the
    // next play fades C in.
    stop();
    // The name is read before the move below empties the argument.
    m_clip.name = clip ? clip->name() : std::string();
    m_clip.asset = std::move(clip);
}

void AudioSource::play() {
    if (!m_clip || !ensureRegistered()) return;
    OpenAlDevice& device = m_system->device();
    if (!m_voice) m_voice = device.createVoice();
    if (!m_voice) return;
    VoiceParams params = voiceParams(1.0f);
    const bool fadeIn = m_fadeInNext && m_crossFade > 0.0f;
    m_fadeInNext = false;
    // Starts silent, since the fade added below sets the gain only when the system next advances
    // its fades.
    if (fadeIn) params.gain = 0.0f;
    device.play(m_voice, *m_clip.asset, params);
    m_positionStamp = transform().changeStamp();
    m_playing = true;
    // Restarting during a fade-in drops that fade, so the clip then plays at its normal gain.
    m_system->cancelFadeIn(*this);
    m_fadingIn = fadeIn;
    if (fadeIn) m_system->fadeIn(*this, m_crossFade);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !ensureRegistered()) return;
    m_system->playOneShot(*this, std::move(clip), volumeScale);
}

void AudioSource::stop() {
    if (!m_registered) return;
    if (m_fadingIn) m_system->cancelFadeIn(*this);
    m_fadingIn = false;
    if (m_playing) m_system->device().stop(m_voice);
    m_playing = false;
    if (m_oneShots > 0) m_system->stopOneShots(*this);
}

void AudioSource::setVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (!m_registered) return;
    // A fade in progress reads the new volume as its target on the next frame.
    if (!m_fadingIn) m_system->device().setGain(m_voice, clipGain());
    if (m_oneShots > 0) m_system->refreshOneShots(*this);
}

void AudioSource::setPitch(float pitch) {
    m_pitch = std::clamp(pitch, 0.1f, 4.0f);
    if (!m_registered) return;
    m_system->device().setPitch(m_voice, m_pitch);
    if (m_oneShots > 0) m_system->refreshOneShots(*this);
}

void AudioSource::setLowPass(float gain, float highGain) {
    gain = std::clamp(gain, 0.0f, 1.0f);
    highGain = std::clamp(highGain, 0.0f, 1.0f);
    // Compared after clamping, so a repeated 1.5 equals the stored 1 and makes no device calls.
    if (gain == m_lowPassGain && highGain == m_lowPassHighGain) return;
    m_lowPassGain = gain;
    m_lowPassHighGain = highGain;
    if (!m_registered) return;
    const VoiceParams params = voiceParams(1.0f);
    m_system->device().setLowPass(m_voice, params);
    if (!m_fadingIn) m_system->device().setGain(m_voice, params.gain);
    if (m_oneShots > 0) m_system->refreshOneShots(*this);
}

// One-shots are not refreshed here because the system starts them with looping off whatever this
// setting says.
void AudioSource::setLoop(bool loop) {
    m_loop = loop;
    if (m_registered) m_system->device().setLoop(m_voice, m_loop);
}

void AudioSource::setSpatial(bool spatial) {
    m_spatial = spatial;
    if (!m_registered) return;
    m_system->device().setSpatial(m_voice, voiceParams(1.0f));
    if (m_oneShots > 0) m_system->refreshOneShots(*this);
}

} // namespace sneak
