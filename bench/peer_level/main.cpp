// peer_level: the Godot peer's stealth level on this engine, headless, for a side-by-side run.
//
//   peer_level [--workload DIR] [--frames N] [--nav-cache DIR] [--enemy-paths CSV] [--log LEVEL]
//
// Reads the level from the peer's CSV files, builds it in code, runs N frames (default 36000)
// of exactly 1/60 s with the engine's fixed 0.02 s physics steps, and prints one "PEER ..." line
// per group of figures. The wall clock is read only around the set-up and the frame loop.

#include "bench/peer_level/PatrollingEnemy.h"
#include "bench/peer_level/PeerLevel.h"
#include "bench/peer_level/PeerWorkload.h"
#include "bench/peer_level/ScriptedPlayer.h"
#include "bench/peer_level/TriggerCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#ifdef SNEAK_PEER_STANDARD_SERVICES
#include "engine/setup/StandardServices.h"
#endif

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace sneak;
using namespace sneak::peer;
using Clock = std::chrono::steady_clock;

/// The peer's workload beside the checkout (../shared/peers/godot/workload), set by the build.
constexpr const char* kDefaultWorkload = SNEAK_PEER_WORKLOAD;

// A field keeps its default when its option is absent, and an option given twice keeps the last
// value.
struct Options {
    std::string workload = kDefaultWorkload;
    long frames = 36000;
    /// Empty: no cache, the mesh is baked at start.
    std::string navCache;
    /// The Godot enemy's recorded paths to walk in place of our own path search ("" = search).
    std::string enemyPaths;
};

// Hands back the exit status so that a caller can report the problem and set its exit code in one
// expression. main returns the same 2 when a load or the level build fails.
int usage(const char* problem) {
    std::fprintf(stderr,
                 "peer_level: %s\n"
                 "usage: peer_level [--workload DIR] [--frames N] [--nav-cache DIR] [--enemy-paths CSV]\n"
                 "                  [--log info|warning|error|off]\n",
                 problem);
    return 2;
}

// Fills the options from left to right and stops at the first bad argument. On false, exitCode is
// set and the fields parsed so far stay changed, so the caller must exit without using them.
bool parseArgs(int argc, char** argv, Options& o, int& exitCode) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An option that ends the command line has no value, so it matches no branch below and
        // lands in the final else as incomplete.
        const bool hasValue = i + 1 < argc;
        if (a == "--workload" && hasValue) {
            o.workload = argv[++i];
        } else if (a == "--frames" && hasValue) {
            char* end = nullptr;
            o.frames = std::strtol(argv[++i], &end, 10);
            // strtol stops at the first character it can't use, so the rest must be empty: "3e4"
            // gives 3 with "e4" left over and is refused. An empty argument gives 0, which the
            // lower bound refuses.
            if (!end || *end || o.frames < 1) {
                exitCode = usage("--frames needs a whole number of 1 or more");
                return false;
            }
        } else if (a == "--enemy-paths" && hasValue) {
            o.enemyPaths = argv[++i];
        } else if (a == "--nav-cache" && hasValue) {
            o.navCache = argv[++i];
        } else if (a == "--log" && hasValue) {
            LogLevel level;
            if (!parseLogLevel(argv[++i], level)) {
                exitCode = usage("--log takes info, warning, error or off");
                return false;
            }
            // Takes effect at once, before main creates the engine, so the chosen level already
            // holds during the set-up.
            setConsoleLogLevel(level);
        } else {
            // The temporary string lives until the end of this full expression, so the pointer
            // from c_str() stays valid while usage prints it.
            exitCode = usage(("unknown or incomplete argument '" + std::string(a) + "'").c_str());
            return false;
        }
    }
    return true;
}

double microsecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The steady clock's zero point is unspecified, so a stamp that can be compared with other
// processes has to come from the system clock. That clock can be adjusted while running, so the
// durations use the steady one.
long long epochMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// FNV-1a of the text: equal outcomes give equal checksums.
unsigned long long checksumOf(const std::string& text) {
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        // Unsigned multiplication wraps modulo 2^64, which is the intended mixing and not an
        // error.
        h *= 1099511628211ull;
    }
    return h;
}

// Serves the printed positions and the checksum text alike, so changing the four decimals changes
// the checksums too. Differences that vanish in the rounding leave both the same.
std::string vec(Vec3 v) { return fmt::format("({:.4f},{:.4f},{:.4f})", v.x, v.y, v.z); }

// Both branches pass on the same cache directory and run without a window; they differ in how many
// services the engine carries and therefore in what a step may cost.
void installServices(Engine& engine, const Options& o) {
#ifdef SNEAK_PEER_STANDARD_SERVICES
    ServiceOptions options;
    options.headless = true;
    options.navCacheDirectory = o.navCache;
    installStandardServices(engine, options);
#else
    // What the level uses: physics (colliders, controllers, rays, triggers) and navigation.
    registerPhysicsTypes(engine.registry());
    engine.addService(std::make_unique<PhysicsWorld>());
    registerNavTypes(engine.registry());
    NavMeshSystemSettings nav;
    nav.cacheDirectory = o.navCache;
    engine.addService(std::make_unique<NavMeshSystem>(engine, nav));
#endif
}

} // namespace

int main(int argc, char** argv) {
    // Read before anything else, so the startup figures include argument parsing, reading the
    // workload, and building or loading the navigation mesh.
    const Clock::time_point tMain = Clock::now();
    Options options;
    int exitCode = 0;
    if (!parseArgs(argc, argv, options, exitCode)) return exitCode;

    PeerWorkload workload;
    std::string error;
    if (!loadPeerWorkload(options.workload, workload, error)) {
        std::fprintf(stderr, "peer_level: %s\n", error.c_str());
        return 2;
    }

    Engine engine;
    installServices(engine, options);
    PeerLevel level;
    if (!buildPeerLevel(engine, workload, level, error)) {
        std::fprintf(stderr, "peer_level: %s\n", error.c_str());
        return 2;
    }
    // The enemy's script exists only once the level is built, and the paths have to be in place
    // before the first step moves it.
    if (!options.enemyPaths.empty()) {
        std::vector<std::vector<Vec3>> legs;
        if (!loadRecordedPaths(options.enemyPaths, legs, error)) {
            std::fprintf(stderr, "peer_level: %s\n", error.c_str());
            return 2;
        }
        level.enemyScript->useRecordedPaths(std::move(legs));
    }
    // Ends the set-up and starts the loop time, so nothing that belongs to the set-up may move
    // below this line.
    const Clock::time_point tReady = Clock::now();

    // Exactly 1/60 s a frame; the engine runs a 0.02 s physics step whenever one is owed.
    constexpr float kFrame = 1.0f / 60.0f;
    Clock::time_point tFirst{};
    long long firstFrameEpoch = 0;
    for (long frame = 1; frame <= options.frames; ++frame) {
        // A frame is shorter than a physics step, so some frames run none: about 5 steps fall in 6
        // frames. The default 36000 frames thus cover about 600 s and 30000 steps.
        engine.step(kFrame);
        if (frame == 1) {
            // Taken after the step, so the figure holds the set-up plus one whole frame. parseArgs
            // refuses fewer than 1 frame, so both stamps are set by the time they are printed.
            tFirst = Clock::now();
            firstFrameEpoch = epochMicroseconds();
        }
    }
    // Read before the figures are gathered and formatted, which keeps the report out of the loop
    // time.
    const Clock::time_point tEnd = Clock::now();

    // The peak covers the whole process, set-up included, and not the frame loop alone. Linux
    // gives ru_maxrss in KiB, as the printed key says.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double loop = microsecondsBetween(tReady, tEnd);
    const ScriptedPlayerCounters& p = level.playerScript->counters();
    const PatrollingEnemyCounters& e = level.enemyScript->counters();
    int enters = 0, exits = 0, others = 0;
    std::string perTrigger;
    // triggerNames runs parallel to triggers, so the same index must mean the same volume in both.
    // The text lists entries only, for example "Hall=2,Yard=0"; exits go into the total.
    for (size_t i = 0; i < level.triggers.size(); ++i) {
        enters += level.triggers[i]->enters();
        exits += level.triggers[i]->exits();
        others += level.triggers[i]->otherEvents();
        perTrigger += fmt::format("{}{}={}", i ? "," : "", level.triggerNames[i], level.triggers[i]->enters());
    }
    const Vec3 playerPos = level.player->transform().position();
    const Vec3 enemyPos = level.enemy->transform().position();

    // Both durations count from the top of main, so first_frame_usec less ready_usec is the time
    // of the first frame.
    std::printf("PEER startup ready_usec=%.0f first_frame_usec=%.0f first_frame_epoch_usec=%lld nav_ms=%.2f "
                "nav_from_cache=%d nav_polys=%d level_boxes=%zu\n",
                microsecondsBetween(tMain, tReady), microsecondsBetween(tMain, tFirst), firstFrameEpoch,
                level.navMilliseconds, level.navFromCache ? 1 : 0, level.navPolygons, workload.boxes.size());
    // physics_steps is the player script's own count of its fixed updates. The mean divides by
    // frames, not by physics steps.
    std::printf("PEER frames=%ld physics_steps=%d loop_usec=%.0f mean_usec_per_frame=%.3f peak_rss_kib=%ld\n",
                options.frames, p.steps, loop, loop / static_cast<double>(options.frames), usage.ru_maxrss);
    std::printf("PEER triggers enters=%d exits=%d other_events=%d per_trigger=%s\n", enters, exits, others,
                perTrigger.c_str());
    std::printf("PEER player laps=%d steps=%d floor_steps=%d ray_casts=%d ray_hits=%d ray_hits_enemy=%d "
                "ray_dist_sum=%.3f pos=%s\n",
                p.laps, p.steps, p.floorSteps, p.rayCasts, p.rayHits, p.rayHitsOnEnemy, p.rayDistanceSum,
                vec(playerPos).c_str());
    std::printf("PEER enemy path_queries=%d path_points=%d waypoints_reached=%d stuck_legs=%d ray_casts=%d "
                "los_frames=%d seen_frames=%d angle_sum=%.3f pos=%s\n",
                e.pathQueries, e.pathPoints, e.waypointsReached, e.stuckLegs, e.rayCasts, e.lineOfSightFrames,
                e.seenFrames, e.angleSum, vec(enemyPos).c_str());
    // Holds only what the simulation produced, and no times, memory or navigation figures, so runs
    // on machines of different speed can be compared. Other events, ray casts, path queries, stuck
    // legs and hits on the enemy are left out: a change in those alone keeps the checksum. Adding,
    // dropping or reordering a field makes new checksums incomparable with earlier ones.
    const std::string outcome =
        fmt::format("{}|{}|{}|{}|{}|{}|{}|{:.3f}|{}|{}|{}|{}|{}|{:.3f}|{}", options.frames, p.steps, perTrigger, exits,
                    p.laps, p.floorSteps, p.rayHits, p.rayDistanceSum, vec(playerPos), e.pathPoints, e.waypointsReached,
                    e.lineOfSightFrames, e.seenFrames, e.angleSum, vec(enemyPos));
    std::printf("PEER checksum=%016llx\n", checksumOf(outcome));
    return 0;
}
