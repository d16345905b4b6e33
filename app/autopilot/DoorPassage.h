#pragma once
// Getting the player through doors as a player does: animated doors open with the on-screen door
// button and are walked through along their middle line; hinged doors are pushed with the door key
// while the crosshair rests on the panel. Also walks a list of corners, stopping at the animated
// doors on it, and finds the rooms behind hinged doors that the neighbour cannot enter (refuges).
// Reads: the doors' placement, whether an animated door is open, whether a hinged door is swinging,
// the door button on the HUD, a physics ray along a doorway, and the navigation mesh (refuges).
// Nothing of the neighbour.

#include "app/autopilot/Body.h"
#include "app/autopilot/PlayerDriver.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <optional>
#include <vector>

namespace sneak {
class Door;
class DoorControl;
class GameObject;
class NavMeshSystem;
class PhysicsWorld;
} // namespace sneak

namespace sneak::autopilot {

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

/// A way through a hinged door that the navigation mesh does not cross.
struct Crossing {
    size_t door;
    Vec3 near;
    Vec3 far;
    /// The door is being pushed or gone through: no more second thoughts.
    bool started = false;
};

class DoorPassage {
public:
    DoorPassage(Body& body, PlayerDriver& driver) : m_body(body), m_driver(driver) {}

    /// Forgets the doors of the scene before.
    void clear();
    void addAnimated(AnimatedDoor door) { m_animated.push_back(door); }
    void addHinged(HingedDoor door) { m_hinged.push_back(door); }
    void attach(PhysicsWorld& physics, Ref<GameObject> doorButton);
    /// Marks the hinged doors with one side off the mesh that is walked from `start` as refuges.
    void findRefuges(NavMeshSystem& nav, Vec3 start);

    const std::vector<HingedDoor>& hinged() const { return m_hinged; }

    /// Notes when each animated door began to stand open (its panel takes a while to swing clear).
    void watchOpenings(double now);
    /// Walks along `corners` (dropping the ones reached), stopping at shut animated doors to open
    /// them; true when the last corner is reached.
    bool walk(std::vector<Vec3>& corners, bool run, double now);
    /// Shut animated doors that a walk from `from` along `corners` goes through.
    int closedDoorsOn(Vec3 from, const std::vector<Vec3>& corners) const;
    /// Goes through the hinged door of `crossing`; false when it is done with (through, or the door
    /// gone): the way is then to be planned again.
    bool cross(Crossing& crossing, double now);
    /// The doorway of `door` is shut by its panel.
    bool doorwayShut(const HingedDoor& door) const;
    /// Stands at `standAt` looking at the door and holds the door key for a frame to swing it.
    void pushDoor(const HingedDoor& door, Vec3 standAt, double now);

private:
    /// Walking through a doorway, straight to `exit`.
    struct Passing {
        Vec3 exit;
        double until;
    };
    /// The animated door that the next metres of `corners` go through, if the player is close to it.
    AnimatedDoor* doorInTheWay(Vec3 from, const std::vector<Vec3>& corners);
    /// Lines up with the door's middle line, opens it with the door button if it is shut, and
    /// walks through once it stands open.
    void passDoor(AnimatedDoor& door, double now);

    Body& m_body;
    PlayerDriver& m_driver;
    PhysicsWorld* m_physics = nullptr;
    Ref<GameObject> m_doorButton;
    std::vector<AnimatedDoor> m_animated;
    std::vector<HingedDoor> m_hinged;
    std::optional<Passing> m_passing;
    double m_lastDoorPress = -10.0;
    double m_lastKeyPress = -10.0;
};

/// Drops the corners at the front of `corners` that a player at `from` has reached.
void dropReached(std::vector<Vec3>& corners, Vec3 from);
/// Length of the way along `corners`.
float pathLength(const std::vector<Vec3>& corners);

} // namespace sneak::autopilot
