// Navigation costs on a level-sized scene: ~300 static boxes on a 40 × 40 floor.
//   BM_NavBake          gathering and baking the mesh (goal: under 150 ms)
//   BM_NavCachedLoad    making the mesh of a level baked before, from the cache (goal: under 10 ms)
//   BM_AgentUpdate      one agent chasing a moving target, per frame (goal: under 10 µs)

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

#include "bench/Lcg.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace sneak;

using bench::Lcg;

// The scene shared by the three benchmarks, built anew for each of them. `physics` and `nav` are
// borrowed pointers: the engine takes over both services, so they must not be used once `engine`
// is gone.
struct Level {
    Engine engine;
    PhysicsWorld* physics = nullptr;
    NavMeshSystem* nav = nullptr;
    std::string cache;

    Level() {
        cache = (std::filesystem::temp_directory_path() / ("sneak-nav-bench-" + std::to_string(::getpid()))).string();
        // The process id keeps concurrent runs apart, but ids get reused, and a leftover mesh
        // would turn the first build into a cache load.
        std::filesystem::remove_all(cache);
        registerPhysicsTypes(engine.registry());
        registerNavTypes(engine.registry());
        physics = &engine.addService(std::make_unique<PhysicsWorld>());
        NavMeshSystemSettings settings;
        settings.cacheDirectory = cache;
        nav = &engine.addService(std::make_unique<NavMeshSystem>(engine, settings));
        Scene& scene = engine.activeScene();
        auto addBox = [&](Vec3 p, Vec3 s) {
            GameObject& o = scene.createObject("Box");
            o.transform().setPosition(p);
            o.addComponent<BoxCollider>().setSize(s);
        };
        // The floor is 1 high and centred at y = -0.5, which puts its top at y = 0. A box of
        // height 3 centred at 1.5 therefore stands exactly on it, and with centres within ±19 and
        // half widths up to 1, no box reaches past the floor's edge at ±20.
        addBox({0, -0.5f, 0}, {40, 1, 40});
        Lcg rng;
        for (int i = 0; i < 300; ++i) {
            Vec3 size(rng.range(0.5f, 2.0f), rng.range(0.5f, 3.0f), rng.range(0.5f, 2.0f));
            addBox({rng.range(-19, 19), size.y / 2, rng.range(-19, 19)}, size);
        }
        // Objects have to join the physics world before the scene is declared ready, so this order
        // matters.
        engine.runCreationStep();
        physics->sceneReady(scene);
    }
    ~Level() { std::filesystem::remove_all(cache); }
};

void BM_NavBake(benchmark::State& state) {
    Level level;
    std::vector<uint8_t> data;
    std::string error;
    for (auto _ : state) {
        // Gathering and baking are called directly rather than through `nav->build`, so no
        // iteration can be served from the cache.
        NavGeometry g = gatherNavGeometry(level.engine.activeScene(), *level.physics);
        bool ok = bakeNavData(g, NavBakeSettings{}, data, error);
        if (!ok) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavCachedLoad(benchmark::State& state) {
    Level level;
    // Untimed: the directory starts out empty, so this first build bakes the mesh and leaves it in
    // the cache for the loop.
    level.nav->build(level.engine.activeScene());
    for (auto _ : state) {
        bool ok = level.nav->build(level.engine.activeScene());
        // Checked in every pass, so that a silent re-bake is not reported as a load time.
        if (!ok || !level.nav->loadedFromCache()) state.SkipWithError("the cache was not used");
    }
    state.counters["polygons"] = level.nav->polygonCount();
}
BENCHMARK(BM_NavCachedLoad)->Unit(benchmark::kMillisecond);

void BM_AgentUpdate(benchmark::State& state) {
    Level level;
    Scene& scene = level.engine.activeScene();
    level.nav->build(scene);
    GameObject& o = scene.createObject("Agent");
    o.transform().setPosition({-15, 0, -15});
    auto& agent = o.addComponent<NavMeshAgent>();
    // The constructor's creation step ran before the agent existed, so the agent needs one of its
    // own before it is advanced.
    level.engine.runCreationStep();
    Lcg rng;
    Vec3 target(15, 0, 15);
    int frame = 0;
    for (auto _ : state) {
        // A target that walks on and jumps elsewhere every few seconds, as a fleeing player does.
        if (++frame % 300 == 0) target = Vec3(rng.range(-18, 18), 0, rng.range(-18, 18));
        // At 60 frames a second 0.05 per frame is 3 m/s, and the 300 frames between jumps last 5
        // s.
        target.x += 0.05f;
        // Set on every frame, so the measured time includes the agent's handling of a changed
        // destination as well as its movement.
        agent.setDestination(target);
        agent.advance(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(agent.velocity());
}
BENCHMARK(BM_AgentUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
