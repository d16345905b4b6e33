#pragma once
// The autopilot: test players that play a level headless, to prove it can be won and lost.
//
//   sneak --headless --scene 4 --autopilot win|fair|idle [--seed N] --seconds 600
//
// Every mode plays through the player's own input (PlayerDriver.h) and changes nothing in the
// scene. What each mode reads:
//   win   does the level's tasks in a winning order (Walkthrough.h), walking the paths of the
//         navigation mesh, opening doors as the player does, and waiting out of the neighbour's
//         sight when he comes near (Lookout.h). It reads the layout (navigation mesh, doors and
//         their state, task objects), the HUD (task icons and buttons), and the neighbour's
//         private state: his position every frame, his waypoint index, whether he pauses and
//         whether he is alerted. It proves a level can be won.
//   fair  plays as win does, but knows of the neighbour only what a person at the screen knows
//         (Witness.h): his place and facing while he is in view or on the minimap, the catch
//         music, all of it 0.3 s late; from that and his round's waypoints (learnt with the house)
//         it guesses where he goes. Its aim wanders a little. `--seed` draws the aim noise and the
//         reaction jitter.
//   idle  walks to the waypoint of his round nearest to its start (the round's places, not where
//         he is on it) and stands there until he comes by and catches it.
//
// Its parts, each with one job: the Autopilot picks the next task and drives the player (Body.h)
// through PlayerDriver.h; RoutePlanner.h plans the ways, DoorPassage.h gets through doors,
// Hiding.h waits out of his sight; Lookout.h works out where he goes and what he sees, from his
// private state (win) or from the Witness's belief (fair); every number is in AutopilotTuning.h.
//
// The run ends at the outcome; report() gives the one line it ends with:
//   "won level N at T s", "caught in level N at T s" or "timeout in level N at T s".

#include "engine/core/EngineService.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "app/autopilot/Body.h"
#include "app/autopilot/DoorPassage.h"
#include "app/autopilot/Hiding.h"
#include "app/autopilot/Lookout.h"
#include "app/autopilot/PlayerDriver.h"
#include "app/autopilot/RoutePlanner.h"
#include "app/autopilot/Walkthrough.h"
#include "app/autopilot/Witness.h"

#include <cstdint>
#include <random>
#include <string_view>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sneak {
class Door;
class DoorControl;
class Engine;
class FirstPersonController;
class GameObject;
class NavMeshSystem;
class NeighborAI;
class PhysicsWorld;
} // namespace sneak

namespace sneak::autopilot {

enum class Mode { Win, Fair, Idle };
/// The mode of a command-line word: "win", "fair", anything else idle.
inline Mode modeNamed(std::string_view word) {
    return word == "win" ? Mode::Win : word == "fair" ? Mode::Fair : Mode::Idle;
}

/// How a run ended.
enum class Outcome { None, Won, Caught, Timeout };

class Autopilot : public EngineService, private Body {
public:
    Autopilot(Engine& engine, Mode mode, uint32_t seed = 1);
    ~Autopilot() override;

    /// Finds the player, the neighbour, the doors and the level's things.
    void sceneReady(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    /// Looks at the finished frame and decides the input of the next one.
    void endFrame() override;

    /// The outcome so far (None while the level runs).
    Outcome outcome() const { return m_outcome; }
    /// Ends a run that stopped without an outcome: a timeout at the current game time.
    void finish();
    /// The line the run ends with.
    std::string report() const;
    /// 0 when the outcome is the one the mode plays for (win, fair: won; idle: caught), else 1.
    int exitCode() const;

private:
    // Deciding.
    void decideWin(double now);
    void decideIdle(double now);
    bool stepDone(const Step& step) const;
    /// Walks towards `target`; false while on the way. `straightIn`: walk the last bit off the
    /// mesh straight into `target` (pick-ups on furniture).
    bool goTo(Vec3 target, bool straightIn, bool careful, double now);
    void stayHidden(double now);

    // The player.
    Vec3 feet() const override;
    Vec3 pivotAt(Vec3 feet) const override;
    void move(Vec3 towards, bool run, std::optional<Vec3> face = std::nullopt) override;
    void standStill(std::optional<Vec3> face = std::nullopt) override;
    void conclude(Outcome outcome, double now);
    bool stuck(double now);

    Engine& m_engine;
    Mode m_mode;
    PlayerDriver m_driver;
    Lookout m_lookout;
    DoorPassage m_doors{*this, m_driver};
    RoutePlanner m_route{*this, m_doors, m_lookout};
    Hiding m_hiding{*this, m_doors, m_route, m_lookout};
    Witness m_witness;
    /// The fair player's aim: a slowly wandering error of its walking and looking direction.
    std::mt19937 m_aimRandom;
    float m_aimError = 0.0f;
    uint32_t m_witnessSeed = 1;
    /// Where the idle player waits for him.
    std::optional<Vec3> m_idlePlace;
    PhysicsWorld* m_physics = nullptr;
    NavMeshSystem* m_nav = nullptr;

    int m_level = 0;
    bool m_ready = false;
    Outcome m_outcome = Outcome::None;
    double m_outcomeTime = 0.0;
    Ref<FirstPersonController> m_player;
    Ref<GameObject> m_playerObject;
    Ref<NeighborAI> m_neighbour;
    /// Height of the player's pivot over the navigation mesh under him. [Units: m]
    float m_pivotLift = 0.45f;

    std::vector<Step> m_steps;
    size_t m_step = 0;

    /// Since when the last bit into a pick-up is walked straight, off the mesh (< 0: not now).
    double m_straightInSince = -1.0;

    // Progress watch.
    Vec3 m_progressAt{0.0f};
    double m_progressSince = 0.0;
    double m_unstickUntil = -1.0;
    Vec3 m_unstickDir{0.0f};
    bool m_wantedToMove = false;
};

} // namespace sneak::autopilot
