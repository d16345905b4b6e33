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
// The run ends at the outcome; report() gives the one line it ends with:
//   "won level N at T s", "caught in level N at T s" or "timeout in level N at T s".

#include "engine/core/EngineService.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "app/autopilot/Lookout.h"
#include "app/autopilot/PlayerDriver.h"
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

class Autopilot : public EngineService {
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
    struct AnimatedDoor {
        Ref<DoorControl> control;
        Vec3 centre;
        /// The door's +z: the way through it.
        Vec3 normal;
        /// Game time at which it was last seen opening, or < 0 while shut.
        double openSince = -1.0;
    };
    struct HingedDoor {
        Ref<Door> door;
        Ref<GameObject> object;
        Vec3 centre;
        Vec3 normal;
        /// The door closes off a room the neighbour cannot get into (the navigation mesh does not
        /// cross hinged doors): a refuge, entered from `outside` to `inside`.
        bool refuge = false;
        Vec3 outside{0.0f};
        Vec3 inside{0.0f};
    };
    /// Hiding in a refuge: walking to it, going in, shutting the door, waiting inside.
    enum class RefugeStage { Going, Entering, Closing, Inside };
    /// Walking through a doorway, straight to `exit`.
    struct Passing {
        Vec3 exit;
        double until;
    };
    /// A way through a hinged door that the navigation mesh does not cross.
    struct Crossing {
        size_t door;
        Vec3 near;
        Vec3 far;
        /// The door is being pushed or gone through: no more second thoughts.
        bool started = false;
    };
    /// A way to a goal: the corners to walk, and a hinged door to go through at their end (with
    /// the corners beyond it).
    struct Route {
        std::vector<Vec3> corners;
        std::optional<Crossing> crossing;
        std::vector<Vec3> beyond;
        Vec3 goal{0.0f};
    };

    // Deciding.
    void decideWin(double now);
    void decideIdle(double now);
    bool stepDone(const Step& step) const;
    /// Walks towards `target`; false while on the way. `straightIn`: walk the last bit off the
    /// mesh straight into `target` (pick-ups on furniture).
    bool goTo(Vec3 target, bool straightIn, bool careful, double now);
    void stayHidden(double now);
    /// Moves to (or stays in) the place near by that the neighbour will not see for the longest,
    /// preferring places along `way` (the way the player wants to go); true when standing in it.
    bool hide(double now, const std::vector<Vec3>* way);
    /// He is after the player: runs to the place farthest from him, out of his sight if it can.
    bool flee(double now);

    // Ways.
    void plan(Vec3 target, double now);
    /// The way from `from` to the first of `goals` it reaches, directly or through one hinged door.
    std::optional<Route> routeFrom(Vec3 from, const std::vector<Vec3>& goals) const;
    bool reaches(Vec3 from, Vec3 to, std::vector<Vec3>& way) const;
    bool crossDoor(double now);
    /// The doorway of `door` is shut by its panel.
    bool doorwayShut(const HingedDoor& door) const;
    /// Stands at `standAt` looking at the door and holds the door key for a frame to swing it.
    void pushDoor(const HingedDoor& door, Vec3 standAt, double now);
    /// Walks into the refuge being hidden in and shuts its door behind.
    void useRefuge(double now);
    /// Walks along `corners` (dropping the ones reached), stopping at shut animated doors to open
    /// them; true when the last corner is reached.
    bool walk(std::vector<Vec3>& corners, bool run, double now);
    void dropReached(std::vector<Vec3>& corners, Vec3 from) const;
    /// The animated door that the next metres of `corners` go through, if the player is close to it.
    AnimatedDoor* doorInTheWay(Vec3 from, const std::vector<Vec3>& corners);
    /// Lines up with the door's middle line, opens it with the door button if it is shut, and
    /// walks through once it stands open.
    void passDoor(AnimatedDoor& door, double now);
    /// Shut animated doors that a walk from `from` along `corners` goes through.
    int closedDoorsOn(Vec3 from, const std::vector<Vec3>& corners) const;
    /// How far along `corners` (from `from`) the player walks out of the neighbour's sight, each
    /// place checked at the time he gets there; at most `maxLength`.
    float clearLength(Vec3 from, const std::vector<Vec3>& corners, float maxLength, float startDelay = 0.0f) const;
    /// The way along `corners` is out of his sight, and so is its end for a while after (and
    /// `margin` seconds more); the walk starts `startDelay` seconds from now.
    bool wayIsOpen(Vec3 from, const std::vector<Vec3>& corners, float margin, float startDelay = 0.0f) const;
    /// The way being walked (through its hinged door, if any) is open.
    bool wayAheadIsOpen(Vec3 me, float margin) const;
    /// How long `spot` stays out of his sight once the player has walked `way` to it (out of his
    /// sight), or nothing when the way is seen.
    std::optional<float> hideTimeAt(Vec3 from, Vec3 spot, const std::vector<Vec3>& way) const;
    float pathLength(const std::vector<Vec3>& corners) const;

    // The player.
    Vec3 feet() const;
    Vec3 pivotAt(Vec3 feet) const;
    void move(Vec3 towards, bool run, std::optional<Vec3> face = std::nullopt);
    void standStill(std::optional<Vec3> face = std::nullopt);
    void conclude(Outcome outcome, double now);
    bool stuck(double now);

    Engine& m_engine;
    Mode m_mode;
    PlayerDriver m_driver;
    Lookout m_lookout;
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
    Ref<GameObject> m_doorButton;
    /// Height of the player's pivot over the navigation mesh under him. [Units: m]
    float m_pivotLift = 0.45f;
    std::vector<AnimatedDoor> m_animatedDoors;
    std::vector<HingedDoor> m_hingedDoors;

    std::vector<Step> m_steps;
    size_t m_step = 0;

    // The way being walked.
    Vec3 m_target{0.0f};
    bool m_haveTarget = false;
    Vec3 m_goal{0.0f};
    std::vector<Vec3> m_corners;
    std::optional<Crossing> m_crossing;
    /// With a crossing: the way on from its far side to the goal.
    std::vector<Vec3> m_beyond;
    std::optional<Passing> m_passing;
    /// The way is walked there and back (to a pick-up or a task place).
    bool m_roundTrip = false;
    double m_plannedAt = -1.0;
    double m_straightInSince = -1.0;
    double m_lastDoorPress = -10.0;
    double m_lastKeyPress = -10.0;

    // Hiding.
    bool m_hiding = false;
    double m_hidingSince = 0.0;
    /// Where the player started: a point of the part of the mesh outside the rooms behind hinged doors.
    Vec3 m_mainPoint{0.0f};
    /// Places on the navigation mesh spread over the level, candidates for hiding.
    std::vector<Vec3> m_spots;
    double m_nextCheck = 0.0;
    double m_hideCheckAt = 0.0;
    std::optional<Vec3> m_hideSpot;
    std::optional<size_t> m_refuge;
    RefugeStage m_refugeStage = RefugeStage::Going;
    std::vector<Vec3> m_hideCorners;
    double m_hideChosenAt = -10.0;
    std::optional<Vec3> m_fleeSpot;
    std::vector<Vec3> m_fleeCorners;
    double m_fleeChosenAt = -10.0;

    // Progress watch.
    Vec3 m_progressAt{0.0f};
    double m_progressSince = 0.0;
    double m_unstickUntil = -1.0;
    Vec3 m_unstickDir{0.0f};
    bool m_wantedToMove = false;
};

} // namespace sneak::autopilot
