// Cost of the audio mix per frame on the loopback device (what headless runs and tests pay).
#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

} // namespace

BENCHMARK_MAIN();
