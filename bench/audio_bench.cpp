// Cost of the audio mix per frame on the loopback device (what headless runs and tests pay).
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/OpenAlDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace sneak;

/// One 60 fps frame of mixing with `state.range(0)` looping voices, half of them spatial.
void BM_LoopbackRenderFrame(benchmark::State& state) {
    OpenAlDevice device;
    if (device.open(true) != AudioOutput::Loopback) {
        state.SkipWithError("no loopback device");
        return;
    }
    std::vector<int16_t> samples(OpenAlDevice::kLoopbackRate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
    AudioClip clip("Tone", std::move(samples), OpenAlDevice::kLoopbackRate, 1);
    const int voices = static_cast<int>(state.range(0));
    for (int v = 0; v < voices; ++v) {
        VoiceParams p;
        p.loop = true;
        p.spatial = v % 2 == 1;
        p.position = Vec3(static_cast<float>(v), 0, 3);
        device.play(device.createVoice(), clip, p);
    }
    for (auto _ : state) device.render(1.0 / 60.0);
    state.SetLabel(std::to_string(voices) + " voices");
}
BENCHMARK(BM_LoopbackRenderFrame)->Arg(0)->Arg(4)->Arg(16)->Arg(48);

std::shared_ptr<AudioClip> recorded(const std::string& name) {
    const auto path = std::filesystem::path(SNEAK_DATA_DIR) / "audio" / (name + ".ogg");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    return decodeOgg(name, bytes, error);
}

/// One 60 fps frame of the level's sound at its busiest: the music (two voices during a
/// cross-fade to the chase), the neighbour's step, a door and the player's step, every one
/// looping so the voice count holds. Arg 0: the synthesised clips the game had before (mono at
/// the mixing rate, nothing filtered); arg 1: the recorded clips as the level plays them (the
/// music mono like every clip, his walled tread lowered by the wall).
void BM_LevelVoicesFrame(benchmark::State& state) {
    OpenAlDevice device;
    if (device.open(true) != AudioOutput::Loopback) {
        state.SkipWithError("no loopback device");
        return;
    }
    const bool recordedClips = state.range(0) == 1;
    std::vector<int16_t> samples(OpenAlDevice::kLoopbackRate * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
    auto synth = std::make_shared<AudioClip>("Synth", samples, OpenAlDevice::kLoopbackRate, 1);
    struct Voice {
        const char* clip;
        bool spatial;
        Vec3 at;
        bool walled;
    };
    const Voice voices[] = {
        {"LevelMusic", false, {}, false},
        {"ChaseMusic", false, {}, false},
        {"NeighbourStep_Wood_Walled", true, {4, 0, 6}, true},
        {"DoorOpen", true, {-3, 0, 5}, false},
        {"Step_Wood_1", false, {}, false},
    };
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const Voice& v : voices) {
        auto clip = recordedClips ? recorded(v.clip) : synth;
        if (!clip) {
            state.SkipWithError("a recorded clip did not decode");
            return;
        }
        clips.push_back(clip);
        VoiceParams p;
        p.loop = true;
        p.spatial = v.spatial;
        p.position = v.at;
        if (recordedClips && v.walled) {
            // His walled tread is dull already: the wall only lowers it.
            p.lowPassGain = 0.55f;
        }
        device.play(device.createVoice(), *clip, p);
    }
    for (auto _ : state) device.render(1.0 / 60.0);
    state.SetLabel(recordedClips ? "recorded, 5 voices" : "synthesised, 5 voices");
}
BENCHMARK(BM_LevelVoicesFrame)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
