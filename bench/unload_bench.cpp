// Cost of unloading a scene and of destroying objects, at 100 k and 1 M objects: both must grow
// in proportion to the number of objects (each used to compact the scene's whole object list).

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

using namespace sneak;

namespace {

/// `count` objects in the active scene: a root for every ten, the others its children.
void fillScene(Engine& engine, int64_t count) {
    Scene& scene = engine.activeScene();
    GameObject* root = nullptr;
    for (int64_t i = 0; i < count; ++i) {
        if (i % 10 == 0)
            root = &scene.createObject("Root");
        else
            scene.createObject("Child", root);
    }
}

} // namespace

static void UnloadScene(benchmark::State& state) {
    setConsoleLogLevel(LogLevel::Off);
    Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        fillScene(engine, state.range(0));
        state.ResumeTiming();
        // Replacing the active scene unloads every object of the old one.
        engine.loadSceneFromJson(R"({"objects": []})", "Empty", -1);
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(UnloadScene)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

static void DestroyEveryObjectInOneFrame(benchmark::State& state) {
    setConsoleLogLevel(LogLevel::Off);
    Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        Scene& scene = engine.activeScene();
        GameObject& parent = scene.createObject("Parent");
        // One parent with every object as its child, each destroyed on its own.
        for (int64_t i = 0; i < state.range(0); ++i) engine.destroy(&scene.createObject("Child", &parent));
        state.ResumeTiming();
        engine.step(1.0f / 60.0f);
        state.PauseTiming();
        engine.destroy(&parent);
        engine.step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(DestroyEveryObjectInOneFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
