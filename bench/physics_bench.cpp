// Physics costs on a level-sized scene: ~300 static boxes on a 40 × 40 floor.
//   BM_Raycast10m       a 10 m ray (goal: under 5 µs)
//   BM_CapsuleMove      one character-controller move while walking about (goal: under 30 µs)
//   BM_FixedStep        the whole fixed step with 10 triggers and 5 rigid bodies (goal: under 100 µs)

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "bench/Lcg.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace sneak;

using bench::Lcg;

struct Level {
    Engine engine;
    PhysicsWorld* physics = nullptr;
    CharacterController* player = nullptr;
    std::vector<Rigidbody*> bodies;

    explicit Level(int triggers = 0, int rigidBodies = 0) {
        registerPhysicsTypes(engine.registry());
        physics = &engine.addService(std::make_unique<PhysicsWorld>());
        Scene& scene = engine.activeScene();
        auto addBox = [&](Vec3 p, Vec3 s, bool trigger) -> GameObject& {
            GameObject& o = scene.createObject("Box");
            o.transform().setPosition(p);
            auto& b = o.addComponent<BoxCollider>();
            b.setSize(s);
            b.setTrigger(trigger);
            return o;
        };
        addBox({0, -0.5f, 0}, {40, 1, 40}, false);
        Lcg rng;
        for (int i = 0; i < 300; ++i) {
            Vec3 size(rng.range(0.5f, 2.0f), rng.range(0.5f, 3.0f), rng.range(0.5f, 2.0f));
            addBox({rng.range(-19, 19), size.y / 2, rng.range(-19, 19)}, size, false);
        }
        for (int i = 0; i < triggers; ++i) addBox({-9.0f + 2.0f * static_cast<float>(i), 1, 0}, {1.5f, 2, 1.5f}, true);
        for (int i = 0; i < rigidBodies; ++i) {
            GameObject& o = addBox({-4.0f + 2.0f * static_cast<float>(i), 3, 2}, {0.6f, 0.6f, 0.6f}, false);
            bodies.push_back(&o.addComponent<Rigidbody>());
        }
        GameObject& p = scene.createObject("Player");
        p.transform().setPosition({0, 1.1f, 0});
        player = &p.addComponent<CharacterController>();
        engine.runCreationStep();
        physics->sceneReady(scene);
    }
};

void BM_Raycast10m(benchmark::State& state) {
    Level level;
    Lcg rng;
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 1024; ++i) {
        float a = rng.range(0, 2 * kPi);
        rays.push_back({Vec3(rng.range(-18, 18), rng.range(0.5f, 2.0f), rng.range(-18, 18)),
                        Vec3(std::cos(a), rng.range(-0.1f, 0.1f), std::sin(a))});
    }
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& r = rays[i++ & 1023];
        auto hit = level.physics->raycast(r.first, r.second, static_cast<float>(state.range(0)));
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast10m)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_CapsuleMove(benchmark::State& state) {
    Level level;
    Transform& t = level.player->transform();
    float heading = 0.0f;
    int n = 0;
    int64_t grounded = 0, blocked = 0;
    for (auto _ : state) {
        // Walk at 3 m/s in fixed steps, pressed to the ground, turning when something blocks.
        Vec3 d = fromEuler(0, heading, 0) * Vec3(0, 0, 0.06f);
        d.y = -0.2f;
        CollisionFlags flags = level.player->move(d);
        if (hasAny(flags, CollisionFlags::Sides) || ++n % 100 == 0) heading += 97.0f;
        if (std::fabs(t.position().x) > 18.0f || std::fabs(t.position().z) > 18.0f || t.position().y < 0.5f)
            t.setPosition({0, 1.1f, 0});
        grounded += hasAny(flags, CollisionFlags::Below);
        blocked += hasAny(flags, CollisionFlags::Sides);
        benchmark::DoNotOptimize(flags);
    }
    // How realistic the walk was: on the ground nearly always, against a box now and then.
    state.counters["grounded"] = static_cast<double>(grounded) / static_cast<double>(state.iterations());
    state.counters["blocked"] = static_cast<double>(blocked) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CapsuleMove)->Unit(benchmark::kMicrosecond);

void BM_FixedStep(benchmark::State& state) {
    Level level(10, 5);
    Transform& t = level.player->transform();
    float x = -9.0f;
    int n = 0;
    for (auto _ : state) {
        // The player walks through the row of triggers; the crates get a kick now and then so that
        // they never fall asleep.
        x += 0.06f;
        if (x > 9.0f) x = -9.0f;
        t.setPosition({x, 1.08f, 0});
        if (++n % 25 == 0)
            for (Rigidbody* b : level.bodies) b->addForce({0, 2.0f, 0.3f}, ForceMode::VelocityChange);
        level.physics->fixedStep(0.02f);
    }
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
