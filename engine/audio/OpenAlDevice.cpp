/*
 * Plays clips through OpenAL, on a sound card or on a loopback device that render() advances by
 * the seconds it is given. The device, context, filter and buffer ids live in one shared state;
 * clips keep their uploaded buffer with only a weak link to that state, so clip and device may go
 * in either order. A voice is an OpenAL source id, with 0 meaning none, and calls on voice 0 or
 * without an open device do nothing. play() uploads the clip on first use, sets up the voice and
 * lists it as sounding, and that list tells render() whether there is anything to mix.
 */
#include "engine/audio/OpenAlDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
// Without this header the filter code is left out: m_lowPassFilter stays 0 and hasLowPass()
// answers false.
#define SNEAK_HAS_EFX 1
#endif

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace sneak {

/// The open device and context, shared with the buffers so they can free themselves while both live.
struct OpenAlState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set for the loopback device only; null on a sound card, which mixes on its own.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // Ids of the buffers not yet deleted. bufferFor() adds them and ~OpenAlBuffer takes them out;
    // what remains when the device closes belongs to clips that outlive it and is deleted below.
    std::unordered_set<ALuint> buffers;
#ifdef SNEAK_HAS_EFX
    // Extension functions, looked up at run time by openLowPass(); the destructor calls
    // deleteFilters only when lowPass is set, which implies it was found.
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
    ALuint lowPass = 0;
#endif

    // OpenAL calls act on whichever context is current, so each method that touches a source,
    // buffer or listener goes through here first.
    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
    // Order matters: buffers and the filter need the context current, the context must be let go
    // before it is destroyed, and the device closes last. The sources must be gone already, since
    // OpenAL refuses to delete a buffer that is still attached to one; close() sees to that.
    ~OpenAlState() {
        if (!context) return;
        makeCurrent();
        for (ALuint b : buffers) alDeleteBuffers(1, &b);
#ifdef SNEAK_HAS_EFX
        if (lowPass) deleteFilters(1, &lowPass);
#endif
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

namespace {

/// Frames mixed per loopback call: 2048 × 2 channels of 16 bits, kept for the device's life.
constexpr size_t kChunkFrames = 2048;
/// How long the mixer still runs after the last voice stopped, for the fade a stop leaves in
/// the mix. [Units: frames at kLoopbackRate]
constexpr uint64_t kTailFrames = kChunkFrames;

/// Our axes have +z forward with +x right; OpenAL's have -z forward with +x right.
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // (1, 2, 3) becomes (1, 2, -3). The listener's direction vectors pass through here as well, so
    // positions and orientation flip together.
    out[2] = -v.z;
}

} // namespace

OpenAlBuffer::OpenAlBuffer(const std::shared_ptr<OpenAlState>& state, uint32_t id)
    : m_state(state), m_owner(state.get()), m_id(id) {}

// If the device closed first, the lock fails and there is nothing to do: the state's destructor
// has already deleted this id. Otherwise the id is also erased from the set, so that it is not
// deleted a second time later.
OpenAlBuffer::~OpenAlBuffer() {
    if (auto state = m_state.lock()) {
        state->makeCurrent();
        ALuint id = m_id;
        alDeleteBuffers(1, &id);
        state->buffers.erase(id);
    }
}

OpenAlDevice::~OpenAlDevice() { close(); }

// Deletes the voices before dropping the state, whose destructor then frees the buffers they were
// using. Buffers hold weak pointers, so the reset here releases the last lasting owner. Does
// nothing when no device is open.
void OpenAlDevice::close() {
    if (!m_state) return;
    makeCurrent();
    for (uint32_t v : m_voices) {
        ALuint id = v;
        alSourceStop(id);
        alDeleteSources(1, &id);
    }
    m_voices.clear();
    m_state.reset();
    // The filter itself went with the state; this is just a copy of its id.
    m_lowPassFilter = 0;
    m_output = AudioOutput::Off;
}

void OpenAlDevice::makeCurrent() const {
    if (m_state) m_state->makeCurrent();
}

// Starts from a closed device, so voices made before a second open() are gone. A card that opens
// but gives no context is closed again and the loopback device is tried, just as when there is no
// card.
AudioOutput OpenAlDevice::open(bool forceLoopback) {
    close();
    if (!forceLoopback) {
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            if (ALCcontext* context = alcCreateContext(device, nullptr)) {
                m_state = std::make_shared<OpenAlState>();
                m_state->device = device;
                m_state->context = context;
                m_output = AudioOutput::Device;
                const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
                m_deviceName = name ? name : "default";
            } else {
                alcCloseDevice(device);
            }
        }
    }
    // close() left m_output at Off, so Device here means that the block above succeeded.
    if (m_output == AudioOutput::Device) {
        logInfo("Audio: playing on the sound device '{}'", m_deviceName);
    } else if (openLoopback()) {
        if (forceLoopback)
            logInfo("Audio: headless, rendering the loopback device by game time");
        else
            logInfo("Audio: no sound device could be opened; rendering the loopback device by game time");
    } else {
        logError("Audio: neither a sound device nor the loopback device could be opened; sound is off");
        return m_output;
    }
    makeCurrent();
    // With this model and a roll-off of 1, gain is minDistance / distance, the distance being held
    // between minDistance and maxDistance. With the defaults of 1 m and 50 m, a voice 4 m away
    // plays at 1/4, and from 50 m on it stays at 1/50.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A factor of 0 turns Doppler shift off, so pitch comes from VoiceParams alone.
    alDopplerFactor(0.0f);
    setListener(vec3::zero, identityQuat());
    m_directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    openLowPass();
    return m_output;
}

// Any early return leaves m_lowPassFilter at 0, which switches filtering off for the whole device
// without being an error.
void OpenAlDevice::openLowPass() {
#ifdef SNEAK_HAS_EFX
    OpenAlState& st = *m_state;
    if (!alcIsExtensionPresent(st.device, "ALC_EXT_EFX")) return;
    st.genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    st.deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    st.filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    st.filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    if (!st.genFilters || !st.deleteFilters || !st.filteri || !st.filterf) return;
    // Clears an error left by an earlier call, so that the check below speaks for genFilters
    // alone.
    alGetError();
    st.genFilters(1, &st.lowPass);
    if (alGetError() != AL_NO_ERROR || st.lowPass == 0) {
        st.lowPass = 0;
        return;
    }
    st.filteri(st.lowPass, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    m_lowPassFilter = st.lowPass;
#endif
}

void OpenAlDevice::setLowPass(uint32_t voice, const VoiceParams& params) {
#ifdef SNEAK_HAS_EFX
    if (!m_state || voice == 0 || !m_lowPassFilter) return;
    makeCurrent();
    OpenAlState& st = *m_state;
    const bool open = params.lowPassGain >= 1.0f && params.lowPassHighGain >= 1.0f;
    if (open) {
        // Detaching matters for a voice that was muffled before: it would otherwise keep its copy
        // of the old settings.
        alSourcei(voice, AL_DIRECT_FILTER, AL_FILTER_NULL);
        return;
    }
    // The source takes a copy of the filter's settings: one filter object serves every voice.
    st.filterf(st.lowPass, AL_LOWPASS_GAIN, std::clamp(params.lowPassGain, 0.0f, 1.0f));
    // The high-frequency gain multiplies the overall one: 0.5 and 0.2 leave the lows at 0.5 and
    // the highs at 0.1.
    st.filterf(st.lowPass, AL_LOWPASS_GAINHF, std::clamp(params.lowPassHighGain, 0.0f, 1.0f));
    // The copy is taken by this call, so both gains must be written before it; later changes to
    // the filter do not reach the voice.
    alSourcei(voice, AL_DIRECT_FILTER, static_cast<ALint>(st.lowPass));
#else
    (void)voice;
    (void)params;
#endif
}

// Extension and functions are looked up on the null device because no device exists yet. m_state
// is set only after both device and context are there, so a failure leaves nothing half open.
bool OpenAlDevice::openLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openDevice =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openDevice || !renderSamples) return false;
    ALCdevice* device = openDevice(nullptr);
    if (!device) return false;
    // The loopback output is thrown away: the limiter that keeps a sound card from clipping
    // would only spend time (an expf per sample) on it.
    // (Headers without the limiter's switch, as the browser's OpenAL has, have no limiter either.)
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_SHORT_SOFT,
                            ALC_FREQUENCY,
                            kLoopbackRate,
#ifdef ALC_OUTPUT_LIMITER_SOFT
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
#endif
                            0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    m_state = std::make_shared<OpenAlState>();
    m_state->device = device;
    m_state->context = context;
    m_state->renderSamples = renderSamples;
    m_output = AudioOutput::Loopback;
    m_deviceName = "loopback";
    // One chunk of interleaved stereo: 2048 frames are 4096 values, matching the format asked for
    // in attrs.
    m_scratch.assign(kChunkFrames * 2, 0);
    // The clocks and lists start afresh with each loopback device: ids left in m_sounding would
    // name voices of a closed one.
    m_owedFrames = 0.0;
    m_renderedFrames = 0;
    m_sounding.clear();
    m_tailFrames = 0;
    m_busyFrames = 0;
    return true;
}

// Returns 0 when no source can be had, which the other methods accept and ignore. The shortage is
// logged once, not for every sound that fails.
uint32_t OpenAlDevice::createVoice() {
    if (!m_state) return 0;
    makeCurrent();
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) {
        if (!m_warnedNoVoice) logWarning("Audio: out of voices; some sounds will not play");
        m_warnedNoVoice = true;
        return 0;
    }
    m_voices.push_back(id);
    return id;
}

void OpenAlDevice::destroyVoice(uint32_t voice) {
    if (!m_state || voice == 0) return;
    auto it = std::find(m_voices.begin(), m_voices.end(), voice);
    // An id that is unknown or already destroyed is ignored.
    if (it == m_voices.end()) return;
    makeCurrent();
    ALuint id = voice;
    alSourceStop(id);
    alDeleteSources(1, &id);
    m_voices.erase(it);
    // render() asks OpenAL for the state of each listed voice, so a deleted one must not stay in
    // the list.
    forgetSounding(voice);
}

// The upload is kept on the clip and reused by every later play. It counts only if made for the
// state now open, so after a reopen the clip is uploaded again. The caller must have checked
// m_state and made the context current. Returns 0 on failure.
uint32_t OpenAlDevice::bufferFor(const AudioClip& clip) {
    if (const auto& up = clip.uploaded(); up && up->belongsTo(m_state.get())) return up->id();
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL wants the size in bytes: one second of mono at 22050 Hz is 44100.
    alBufferData(id, format, clip.samples().data(), static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)),
                 clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        logWarning("Audio: clip '{}' could not be uploaded", clip.name());
        return 0;
    }
    m_state->buffers.insert(id);
    clip.setUploaded(std::make_shared<OpenAlBuffer>(m_state, id));
    return id;
}

void OpenAlDevice::play(uint32_t voice, const AudioClip& clip, const VoiceParams& params) {
    if (!m_state || voice == 0) return;
    makeCurrent();
    const ALuint id = voice;
    // A source's buffer cannot be swapped while it plays; stopping also makes the new clip start
    // at its beginning. If the upload then fails, the voice stays silent.
    alSourceStop(id);
    const ALuint buffer = bufferFor(clip);
    if (buffer == 0) return;
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(id, AL_GAIN, params.gain);
    alSourcef(id, AL_PITCH, params.pitch);
    alSourcei(id, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // Placement and filter are set before the start, so the first samples mixed already have them.
    setSpatial(voice, params);
    setLowPass(voice, params);
    alSourcePlay(id);
    // A voice restarted while still listed must not be listed twice.
    if (std::find(m_sounding.begin(), m_sounding.end(), voice) == m_sounding.end()) m_sounding.push_back(voice);
}

void OpenAlDevice::forgetSounding(uint32_t voice) {
    m_sounding.erase(std::remove(m_sounding.begin(), m_sounding.end(), voice), m_sounding.end());
}

void OpenAlDevice::stop(uint32_t voice) {
    if (!m_state || voice == 0) return;
    makeCurrent();
    alSourceStop(voice);
    // Detached, so the clip's buffer can be freed once no source holds the clip.
    alSourcei(voice, AL_BUFFER, 0);
    // Once the list is empty, render() mixes just the short tail and then goes idle.
    forgetSounding(voice);
}

bool OpenAlDevice::isPlaying(uint32_t voice) const {
    if (!m_state || voice == 0) return false;
    makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // A failed query leaves the preset AL_STOPPED and so reads as not playing.
    return state == AL_PLAYING;
}

void OpenAlDevice::setGain(uint32_t voice, float gain) {
    if (!m_state || voice == 0) return;
    makeCurrent();
    alSourcef(voice, AL_GAIN, gain);
}

float OpenAlDevice::gain(uint32_t voice) const {
    if (!m_state || voice == 0) return 0.0f;
    makeCurrent();
    ALfloat gain = 0.0f;
    alGetSourcef(voice, AL_GAIN, &gain);
    return gain;
}

void OpenAlDevice::setPitch(uint32_t voice, float pitch) {
    if (!m_state || voice == 0) return;
    makeCurrent();
    alSourcef(voice, AL_PITCH, pitch);
}

void OpenAlDevice::setLoop(uint32_t voice, bool loop) {
    if (!m_state || voice == 0) return;
    makeCurrent();
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// Moves the voice only; whether the position is taken in the world or relative to the ear stays as
// setSpatial() last set it.
void OpenAlDevice::setPosition(uint32_t voice, Vec3 position) {
    if (!m_state || voice == 0) return;
    makeCurrent();
    ALfloat p[3];
    toAl(position, p);
    alSourcefv(voice, AL_POSITION, p);
}

void OpenAlDevice::setSpatial(uint32_t voice, const VoiceParams& params) {
    if (!m_state || voice == 0) return;
    makeCurrent();
    const ALuint id = voice;
    // Both branches set the relative flag, position and roll-off, because a voice can be reused
    // and would otherwise keep them from its last sound.
    if (params.spatial) {
        ALfloat p[3];
        toAl(params.position, p);
        alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(id, AL_POSITION, p);
        alSourcef(id, AL_REFERENCE_DISTANCE, std::max(0.01f, params.minDistance));
        // Never below minDistance: with 10 and 5 both limits become 10 m, and the voice plays at
        // full gain everywhere.
        alSourcef(id, AL_MAX_DISTANCE, std::max(params.minDistance, params.maxDistance));
        alSourcef(id, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // Placed on the ear itself: no panning and no fall-off.
        const ALfloat zero[3] = {0, 0, 0};
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(id, AL_POSITION, zero);
        alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    }
#ifdef AL_DIRECT_CHANNELS_SOFT
    // A stereo clip heard as is goes left to left and right to right, not through the panner
    // (which mixes each of its channels into both ears: twice the work, and a narrower sound).
    if (m_directChannels) alSourcei(id, AL_DIRECT_CHANNELS_SOFT, params.spatial ? AL_FALSE : AL_TRUE);
#endif
}

void OpenAlDevice::setListener(Vec3 position, Quat rotation) {
    if (!m_state) return;
    makeCurrent();
    ALfloat p[3], at[3], up[3];
    toAl(position, p);
    toAl(rotation * vec3::forward, at);
    toAl(rotation * vec3::up, up);
    // OpenAL takes the orientation as one array, the forward vector first and then up.
    const ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlDevice::setListenerGain(float gain) {
    if (!m_state) return;
    makeCurrent();
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

float OpenAlDevice::listenerGain() const {
    if (!m_state) return 1.0f;
    makeCurrent();
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void OpenAlDevice::render(double seconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (m_output != AudioOutput::Loopback || !(seconds > 0)) return;
    makeCurrent();
    // 1/64 s is 344.53125 frames: the first call takes 344 and carries 0.53125, the next has
    // 345.0625 and takes 345. Many short steps therefore add up to the same time as one long one.
    m_owedFrames += seconds * kLoopbackRate;
    auto frames = static_cast<uint64_t>(std::floor(m_owedFrames));
    m_owedFrames -= static_cast<double>(frames);
    // Counted before the early return below, so renderedSeconds() keeps pace with game time
    // through silence too.
    m_renderedFrames += frames;
    // Silence costs nothing: with no voice playing and the last one's tail mixed out, mixing
    // would change no source's state, so the time only counts.
    if (!m_sounding.empty()) m_tailFrames = kTailFrames;
    // A step too short for a whole frame loses nothing, since its fraction is already carried.
    if (m_tailFrames == 0 || frames == 0) return;
    const uint64_t mixed = frames;
    m_busyFrames += frames;
    // 5000 frames go out as 2048, 2048 and 904, so the scratch buffer never has to grow.
    while (frames > 0) {
        const auto n = static_cast<ALCsizei>(std::min<uint64_t>(frames, kChunkFrames));
        m_state->renderSamples(m_state->device, m_scratch.data(), n);
        if (m_capture) m_capture->insert(m_capture->end(), m_scratch.begin(), m_scratch.begin() + 2 * n);
        frames -= static_cast<uint64_t>(n);
    }
    // The tail shrinks only in calls that began with no voice sounding, so a clip that ends during
    // this call still gets its full 2048 frames afterwards. The minimum keeps the unsigned count
    // from wrapping below 0.
    if (m_sounding.empty()) m_tailFrames -= std::min(m_tailFrames, mixed);
    // Voices whose clip ran out leave the list (looked at only while they sound).
    m_sounding.erase(std::remove_if(m_sounding.begin(), m_sounding.end(),
                                    [](uint32_t voice) {
                                        ALint state = AL_STOPPED;
                                        alGetSourcei(voice, AL_SOURCE_STATE, &state);
                                        return state != AL_PLAYING;
                                    }),
                     m_sounding.end());
}

} // namespace sneak
