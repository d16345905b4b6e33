#pragma once
// The sound library (OpenAL Soft) underneath the audio system: a real output device when one
// opens, otherwise the loopback device, which the game renders by game time and throws away.
//
// Every sound the game makes goes through the same calls on either device; on the loopback
// device a source's position in its clip (and so whether it still plays) follows the seconds
// handed to render() exactly, which is what makes sound deterministic in tests and headless runs.
// Main thread only.

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sneak {

class AudioClip;
struct OpenAlState;

/// Where the sound goes.
enum class AudioOutput {
    /// Nothing could be opened: sources never play.
    Off,
    /// A sound card; sources advance in real time.
    Device,
    /// The loopback device: sources advance by the game time rendered each frame.
    Loopback,
};

/// The sound library's copy of one clip's samples. Freed with the last clip holding it or with
/// the device, whichever goes first.
class OpenAlBuffer {
public:
    OpenAlBuffer(const std::shared_ptr<OpenAlState>& state, uint32_t id);
    ~OpenAlBuffer();
    OpenAlBuffer(const OpenAlBuffer&) = delete;
    OpenAlBuffer& operator=(const OpenAlBuffer&) = delete;
    uint32_t id() const { return m_id; }
    bool belongsTo(const OpenAlState* state) const { return m_owner == state && !m_state.expired(); }

private:
    std::weak_ptr<OpenAlState> m_state;
    const OpenAlState* m_owner;
    uint32_t m_id;
};

/// How a voice plays its clip.
struct VoiceParams {
    /// 0 to 1.
    float gain = 1.0f;
    /// Playback rate; 1 is the clip's own pitch. 0.1 to 4.
    float pitch = 1.0f;
    bool loop = false;
    /// Placed at `position` in the world; otherwise heard at the listener, unattenuated.
    bool spatial = false;
    Vec3 position{0.0f};
    /// Distance up to which a spatial voice is heard at full gain. In m, above 0.
    float minDistance = 1.0f;
    /// Distance beyond which it gets no quieter. In m, at least minDistance.
    float maxDistance = 50.0f;
    /// Low-pass on the voice (a wall between it and the ear): gain of the whole sound and,
    /// on top of it, of its high frequencies; 1 and 1 leave it unfiltered. 0 to 1.
    float lowPassGain = 1.0f;
    float lowPassHighGain = 1.0f;
};

class OpenAlDevice {
public:
    /// Sample rate of the loopback device: clips are synthesised at the same rate. [Units: Hz]
    static constexpr int kLoopbackRate = 22050;

    OpenAlDevice() = default;
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    /// Opens the default sound card unless `forceLoopback`; falls back to the loopback device.
    /// Logs the choice once. Returns the output in use.
    AudioOutput open(bool forceLoopback);
    AudioOutput output() const { return m_output; }

    /// A playable voice (an OpenAL source), or 0 when none can be had.
    uint32_t createVoice();
    void destroyVoice(uint32_t voice);
    /// Starts `clip` from its beginning on the voice.
    void play(uint32_t voice, const AudioClip& clip, const VoiceParams& params);
    /// Stops the voice and lets go of its clip. Whoever plays a clip keeps it alive until then.
    void stop(uint32_t voice);
    /// True while the voice plays (on the loopback device: until its clip's length of rendered time).
    bool isPlaying(uint32_t voice) const;
    void setGain(uint32_t voice, float gain);
    /// The voice's gain as last set (0 for no voice).
    float gain(uint32_t voice) const;
    void setPitch(uint32_t voice, float pitch);
    void setLoop(uint32_t voice, bool loop);
    void setPosition(uint32_t voice, Vec3 position);
    void setSpatial(uint32_t voice, const VoiceParams& params);
    /// True when the sound library filters voices (OpenAL Soft's EFX; the browser's OpenAL has no
    /// filters). Without it a low-pass can only lower the gain: whoever plays folds lowPassGain
    /// into the voice's gain.
    bool hasLowPass() const { return m_lowPassFilter != 0; }
    /// Filters the voice as `params` says (lowPassGain, lowPassHighGain); nothing without filters.
    void setLowPass(uint32_t voice, const VoiceParams& params);

    /// The ear: position and rotation (+z forward, +y up).
    void setListener(Vec3 position, Quat rotation);
    /// Gain on everything heard. 0 to 1.
    void setListenerGain(float gain);
    /// The gain the sound library applies to everything, read back from it (1 when off).
    float listenerGain() const;

    /// Loopback: mixes `seconds` more of output and discards it, carrying fractions of a sample
    /// to the next call; while no voice plays it only counts the time. Does nothing on a sound
    /// card, which mixes on its own.
    void render(double seconds);
    /// Seconds the loopback device has mixed so far.
    double renderedSeconds() const { return static_cast<double>(m_renderedFrames) / kLoopbackRate; }
    /// Of those, the seconds it actually mixed (while a voice played and for its tail).
    double busySeconds() const { return static_cast<double>(m_busyFrames) / kLoopbackRate; }
    /// Loopback: while set, every frame mixed is also appended to `sink` (stereo, interleaved,
    /// left first), so tests can measure what the ear hears. nullptr stops it.
    void setCapture(std::vector<int16_t>* sink) { m_capture = sink; }

private:
    void makeCurrent() const;
    bool openLoopback();
    void openLowPass();
    uint32_t bufferFor(const AudioClip& clip);
    void close();
    void forgetSounding(uint32_t voice);

    std::shared_ptr<OpenAlState> m_state;
    AudioOutput m_output = AudioOutput::Off;
    std::string m_deviceName;
    std::vector<uint32_t> m_voices;
    std::vector<int16_t> m_scratch;
    double m_owedFrames = 0.0;
    uint64_t m_renderedFrames = 0;
    /// Voices started and not yet seen stopped: the loopback device mixes only while there are
    /// some, and for a short tail after.
    std::vector<uint32_t> m_sounding;
    uint64_t m_tailFrames = 0;
    uint64_t m_busyFrames = 0;
    bool m_warnedNoVoice = false;
    std::vector<int16_t>* m_capture = nullptr;
    /// The EFX low-pass filter whose settings are copied into a voice when it is filtered; 0
    /// without EFX.
    uint32_t m_lowPassFilter = 0;
    /// The sound library plays stereo clips to the two ears directly (AL_SOFT_direct_channels).
    bool m_directChannels = false;
};

} // namespace sneak
