#pragma once
// The audio service: the sound library's device, the ear, one-shot voices, and the frame's mix.

#include "engine/audio/OpenAlDevice.h"
#include "engine/core/EngineService.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sneak {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;

struct AudioSystemSettings {
    /// Never open a sound card: render the loopback device by game time (headless runs, tests).
    bool forceLoopback = true;
    /// Voices shared by the one-shots of every source; the oldest is cut when all are busy.
    /// 1 to 128.
    int oneShotVoices = 32;
};

/// Owns the OpenAL device (a sound card, or the loopback device: see OpenAlDevice) and the
/// global listener volume, which outlasts scene loads.
///
/// Needs to run after lateUpdate and the frame's destroys (afterLateUpdate): it places the ear on
/// the first live AudioListener or else the main camera, moves spatial sources, mixes the frame,
/// and then notes which sounds have ended. The loopback device mixes the frame's unscaled time,
/// so sounds keep playing while the time scale is 0; whoever wants silence stops them.
class AudioSystem : public EngineService {
public:
    explicit AudioSystem(Engine& engine, AudioSystemSettings settings = {});
    ~AudioSystem() override;

    AudioOutput output() const { return m_device.output(); }
    OpenAlDevice& device() { return m_device; }

    /// The volume of everything heard, 0..1 (the global listener volume). Starts at 1.
    void setListenerVolume(float volume);
    float listenerVolume() const { return m_listenerVolume; }

    /// Seconds of sound mixed so far on the loopback device.
    double mixedSeconds() const { return m_device.renderedSeconds(); }
    /// Of those, the seconds the loopback mixer actually ran: silence only counts time.
    double mixerBusySeconds() const { return m_device.busySeconds(); }
    /// One-shot voices playing now.
    int oneShotsPlaying() const;

    void sceneUnloading(Scene& scene) override;
    void afterLateUpdate(float dt) override;

    // Used by AudioSource and AudioListener.
    void addSource(AudioSource& source);
    void removeSource(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);
    void playOneShot(AudioSource& owner, std::shared_ptr<AudioClip> clip, float volumeScale);
    void stopOneShots(AudioSource& owner);
    /// Re-applies the owner's volume, pitch, placement and filter to its one-shots in flight.
    void refreshOneShots(AudioSource& owner);
    /// Takes over a playing voice and fades it out over `seconds` of unscaled time, then frees
    /// it; `clip` is kept alive until then.
    void fadeOut(uint32_t voice, std::shared_ptr<AudioClip> clip, float seconds);
    /// Raises the source's clip voice from silence to its gain over `seconds`.
    void fadeIn(AudioSource& source, float seconds);
    void cancelFadeIn(AudioSource& source);
    /// Voices fading out or in now.
    int fadesRunning() const { return static_cast<int>(m_fades.size()); }

private:
    struct OneShot {
        uint32_t voice = 0;
        AudioSource* owner = nullptr;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        uint64_t startedAt = 0;
    };
    struct Fade {
        uint32_t voice = 0;
        /// The source fading in; nullptr for a voice fading out, which the fade owns.
        AudioSource* owner = nullptr;
        std::shared_ptr<AudioClip> clip;
        float startGain = 0.0f;
        float elapsed = 0.0f;
        float duration = 0.0f;
    };
    void advanceFades(float dt);
    void placeListener();
    void moveSpatialSources();
    void collectEnded();
    void release(OneShot& shot);

    Engine& m_engine;
    AudioSystemSettings m_settings;
    OpenAlDevice m_device;
    float m_listenerVolume = 1.0f;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;
    std::vector<OneShot> m_oneShots;
    std::vector<Fade> m_fades;
    uint64_t m_oneShotSerial = 0;
    const void* m_listenerObject = nullptr;
    uint64_t m_listenerStamp = 0;
};

} // namespace sneak
