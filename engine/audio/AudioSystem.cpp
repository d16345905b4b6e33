/*
 * Runs the sound of each frame: sources and listeners join by pointer, sources hand over one-shots
 * and fades, and afterLateUpdate brings the device up to date, mixes, and marks what has ended.
 * One-shots share a fixed pool of slots, and each slot with an owner is counted in that owner's
 * m_oneShots, so claiming and releasing must keep both in step. Fades with an owner raise that
 * source's voice; fades without one own their voice and destroy it when done. A source must leave
 * before it dies, as its raw pointer is used every frame.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace sneak {

AudioSystem::AudioSystem(Engine& engine, AudioSystemSettings settings) : m_engine(engine), m_settings(settings) {
    m_device.open(m_settings.forceLoopback);
    m_device.setListenerGain(m_listenerVolume);
    // The clamp leaves at least one slot, on which playOneShot relies when it dereferences its
    // pick: a setting of 0 gives 1 slot and 500 gives 128. Voices are created on first use.
    m_oneShots.resize(static_cast<size_t>(std::clamp(m_settings.oneShotVoices, 1, 128)));
}

AudioSystem::~AudioSystem() {
    // Sources outliving the service (persistent objects at shutdown) must not call back into it.
    for (AudioSource* s : m_sources) {
        // With m_registered false, a later leaveSystem returns at once and does not reach the
        // device.
        s->m_registered = false;
        s->m_system = nullptr;
        s->m_voice = 0;
        s->m_playing = false;
        s->m_oneShots = 0;
    }
}

void AudioSystem::setListenerVolume(float volume) {
    m_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    m_device.setListenerGain(m_listenerVolume);
}

int AudioSystem::oneShotsPlaying() const {
    return static_cast<int>(
        std::count_if(m_oneShots.begin(), m_oneShots.end(), [](const OneShot& s) { return s.owner; }));
}

void AudioSystem::addSource(AudioSource& source) {
    source.m_systemIndex = m_sources.size();
    m_sources.push_back(&source);
}

void AudioSystem::removeSource(AudioSource& source) {
    const size_t i = source.m_systemIndex;
    if (i >= m_sources.size() || m_sources[i] != &source) return;
    // The last source fills the gap, so removal needs no search: taking A from A, B, C leaves C,
    // B, and C's index becomes 0.
    m_sources[i] = m_sources.back();
    m_sources[i]->m_systemIndex = i;
    m_sources.pop_back();
}

// The order of joining decides the ear, so a listener that is disabled and enabled again goes to
// the back.
void AudioSystem::addListener(AudioListener& listener) { m_listeners.push_back(&listener); }

void AudioSystem::removeListener(AudioListener& listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
}

void AudioSystem::playOneShot(AudioSource& owner, std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (m_device.output() == AudioOutput::Off) return;
    // A free voice, or else the one that started longest ago.
    OneShot* slot = nullptr;
    // A free slot wins over any busy one. With all busy and startedAt 7, 4 and 9, the slot with 4
    // is picked.
    for (OneShot& s : m_oneShots) {
        if (!s.owner) {
            slot = &s;
            break;
        }
        if (!slot || s.startedAt < slot->startedAt) slot = &s;
    }
    if (slot->owner) release(*slot);
    if (!slot->voice) slot->voice = m_device.createVoice();
    if (!slot->voice) return;
    VoiceParams params = owner.voiceParams(volumeScale);
    params.loop = false;
    m_device.play(slot->voice, *clip, params);
    slot->owner = &owner;
    slot->clip = std::move(clip);
    slot->volumeScale = volumeScale;
    slot->startedAt = ++m_oneShotSerial;
    ++owner.m_oneShots;
}

// The voice stays with the slot for the next one-shot; only the owner and the clip are let go.
void AudioSystem::release(OneShot& shot) {
    m_device.stop(shot.voice);
    if (shot.owner) --shot.owner->m_oneShots;
    shot.owner = nullptr;
    shot.clip.reset();
}

void AudioSystem::stopOneShots(AudioSource& owner) {
    for (OneShot& s : m_oneShots)
        if (s.owner == &owner) release(s);
}

void AudioSystem::refreshOneShots(AudioSource& owner) {
    for (OneShot& s : m_oneShots) {
        if (s.owner != &owner) continue;
        VoiceParams params = owner.voiceParams(s.volumeScale);
        m_device.setGain(s.voice, params.gain);
        m_device.setPitch(s.voice, params.pitch);
        m_device.setSpatial(s.voice, params);
        m_device.setLowPass(s.voice, params);
    }
}

void AudioSystem::fadeOut(uint32_t voice, std::shared_ptr<AudioClip> clip, float seconds) {
    if (voice == 0) return;
    Fade fade;
    fade.voice = voice;
    fade.clip = std::move(clip);
    // Starts from the gain the voice has now, so a clip switched out halfway through its own
    // fade-in does not jump to full volume first.
    fade.startGain = m_device.gain(voice);
    fade.duration = seconds;
    m_fades.push_back(std::move(fade));
}

void AudioSystem::fadeIn(AudioSource& source, float seconds) {
    Fade fade;
    fade.voice = source.m_voice;
    fade.owner = &source;
    fade.duration = seconds;
    m_fades.push_back(std::move(fade));
}

void AudioSystem::cancelFadeIn(AudioSource& source) {
    m_fades.erase(std::remove_if(m_fades.begin(), m_fades.end(), [&](const Fade& f) { return f.owner == &source; }),
                  m_fades.end());
}

void AudioSystem::advanceFades(float dt) {
    for (size_t i = 0; i < m_fades.size();) {
        Fade& f = m_fades[i];
        f.elapsed += dt;
        // A zero duration counts as finished. After 0.5 s of a 2 s fade t is 0.25, giving sin 0.38
        // and cos 0.92, whose squares add up to 1.
        const float t = f.duration > 0.0f ? std::min(1.0f, f.elapsed / f.duration) : 1.0f;
        bool done = t >= 1.0f;
        if (f.owner) {
            // Equal-power curves: the sum of the two clips keeps its loudness through the switch.
            m_device.setGain(f.voice, f.owner->clipGain() * std::sin(t * 1.5707963f));
            if (done) f.owner->m_fadingIn = false;
        } else {
            done = done || !m_device.isPlaying(f.voice);
            if (done)
                m_device.destroyVoice(f.voice);
            else
                m_device.setGain(f.voice, f.startGain * std::cos(t * 1.5707963f));
        }
        if (done) {
            // The last fade moves into this place and i stays as it is, so the moved one is still
            // advanced in this pass.
            m_fades[i] = std::move(m_fades.back());
            m_fades.pop_back();
        } else {
            ++i;
        }
    }
}

void AudioSystem::placeListener() {
    const Transform* ear = nullptr;
    if (!m_listeners.empty())
        ear = &m_listeners.front()->transform();
    else if (Camera* camera = m_engine.mainCamera())
        ear = &camera->transform();
    if (!ear) return;
    if (ear == m_listenerObject && ear->changeStamp() == m_listenerStamp) return;
    m_listenerObject = ear;
    m_listenerStamp = ear->changeStamp();
    m_device.setListener(ear->position(), ear->rotation());
}

void AudioSystem::moveSpatialSources() {
    for (AudioSource* s : m_sources) {
        if (!s->m_spatial || !s->isPlaying()) continue;
        const uint64_t stamp = s->transform().changeStamp();
        if (stamp == s->m_positionStamp) continue;
        s->m_positionStamp = stamp;
        const Vec3 position = s->transform().position();
        if (s->m_playing) m_device.setPosition(s->m_voice, position);
        if (s->m_oneShots > 0)
            for (OneShot& shot : m_oneShots)
                if (shot.owner == s) m_device.setPosition(shot.voice, position);
    }
}

void AudioSystem::collectEnded() {
    for (AudioSource* s : m_sources)
        if (s->m_playing && !m_device.isPlaying(s->m_voice)) s->m_playing = false;
    for (OneShot& shot : m_oneShots)
        if (shot.owner && !m_device.isPlaying(shot.voice)) release(shot);
}

void AudioSystem::sceneUnloading(Scene& /*scene*/) {
    // The next scene's ear may sit where this one's did in memory: place it afresh.
    m_listenerObject = nullptr;
}

// Order matters: fades, ear and positions are set before the mix so that this frame is heard with
// them, and collectEnded runs after it so that a sound ending in this frame is marked as ended at
// once.
void AudioSystem::afterLateUpdate(float /*scaledDt*/) {
    if (!m_fades.empty()) advanceFades(m_engine.time().unscaledDeltaTime);
    placeListener();
    moveSpatialSources();
    // Unscaled: a paused game keeps its music and sounds; the loopback device's clocks follow it.
    m_device.render(m_engine.time().unscaledDeltaTime);
    collectEnded();
}

} // namespace sneak
