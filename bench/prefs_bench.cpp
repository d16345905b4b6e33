// Cost of the preference store's in-memory reads and writes, which the menu and the look control
// make every frame.

#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

using namespace sneak;

static void PrefsReadInt(benchmark::State& state) {
    PrefsStore prefs;
    // Fills the store before the timed loop, so the read has to find its key among seven.
    for (const char* k : {"First", "Language", "Mute", "ControlType", "CompletedLevels", "AdsRemoved"})
        prefs.setInt(k, 1);
    prefs.setFloat("Music", 0.5f);
    // DoNotOptimize keeps the compiler from dropping a read whose result is unused.
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("ControlType"));
}
BENCHMARK(PrefsReadInt);

static void PrefsReadFloat(benchmark::State& state) {
    PrefsStore prefs;
    prefs.setFloat("Music", 0.5f);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.getFloat("Music"));
}
BENCHMARK(PrefsReadFloat);

// Times a write of the value already stored.
static void PrefsWriteUnchanged(benchmark::State& state) {
    PrefsStore prefs;
    prefs.setFloat("Music", 0.5f);
    for (auto _ : state) prefs.setFloat("Music", 0.5f);
}
BENCHMARK(PrefsWriteUnchanged);

static void PrefsWriteChanged(benchmark::State& state) {
    PrefsStore prefs;
    int i = 0;
    // The low bit alternates 0, 1, 0, 1, so after the first write each one changes the stored
    // value.
    for (auto _ : state) prefs.setInt("Mute", (i++) & 1);
}
BENCHMARK(PrefsWriteChanged);

BENCHMARK_MAIN();
