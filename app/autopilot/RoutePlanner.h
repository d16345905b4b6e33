#pragma once
// Ways through the level: the way to a target on the navigation mesh (through a hinged door where
// the mesh does not cross it, out of a refuge first when inside one), and how far a way stays out
// of the neighbour's sight, each place of it at the time the player gets there.
// Reads: the navigation mesh, the doors (through DoorPassage), and the neighbour only as the
// Lookout predicts him (which, for the fair player, is from what it has seen).

#include "app/autopilot/Body.h"
#include "app/autopilot/DoorPassage.h"
#include "engine/core/Math.h"

#include <optional>
#include <vector>

namespace sneak {
class NavMeshSystem;
} // namespace sneak

namespace sneak::autopilot {

class Lookout;

class RoutePlanner {
public:
    RoutePlanner(const Body& body, const DoorPassage& doors, const Lookout& lookout)
        : m_body(body), m_doors(doors), m_lookout(lookout) {}

    /// Starts afresh on a level whose walkable main part holds `mainPoint` (where the player starts).
    void reset(NavMeshSystem& nav, Vec3 mainPoint);
    /// The way is to be planned again before it is walked on.
    void forget() { m_haveTarget = false; }
    /// Plans the way to `target` when there is none, the target moved or the way is old.
    void planIfDue(Vec3 target, double now);

    /// The corners left to walk, and a hinged door to go through at their end.
    std::vector<Vec3>& corners() { return m_corners; }
    std::optional<Crossing>& crossing() { return m_crossing; }
    bool crossingUnderWay() const { return m_crossing && m_crossing->started; }
    /// The way is walked there and back (to a pick-up or a task place).
    void setRoundTrip(bool roundTrip) { m_roundTrip = roundTrip; }

    /// The way being walked (through its hinged door, if any) is open; `fromRefuge` when it starts
    /// in a refuge being hidden in.
    bool wayAheadIsOpen(Vec3 me, float margin, bool fromRefuge) const;
    /// How far along `corners` (from `from`) the player walks out of the neighbour's sight, each
    /// place checked at the time he gets there; at most `maxLength`.
    float clearLength(Vec3 from, const std::vector<Vec3>& corners, float maxLength, float startDelay = 0.0f) const;
    /// The way along `corners` is out of his sight, and so is its end for a while after (and
    /// `margin` seconds more); the walk starts `startDelay` seconds from now.
    bool wayIsOpen(Vec3 from, const std::vector<Vec3>& corners, float margin, float startDelay = 0.0f) const;

private:
    /// A way to a goal: the corners to walk, and a hinged door to go through at their end (with
    /// the corners beyond it).
    struct Route {
        std::vector<Vec3> corners;
        std::optional<Crossing> crossing;
        std::vector<Vec3> beyond;
        Vec3 goal{0.0f};
    };
    void plan(Vec3 target, double now);
    /// The way from `from` to the first of `goals` it reaches, directly or through one hinged door.
    std::optional<Route> routeFrom(Vec3 from, const std::vector<Vec3>& goals) const;
    bool reaches(Vec3 from, Vec3 to, std::vector<Vec3>& way) const;

    const Body& m_body;
    const DoorPassage& m_doors;
    const Lookout& m_lookout;
    NavMeshSystem* m_nav = nullptr;
    /// A point of the part of the mesh outside the rooms behind hinged doors.
    Vec3 m_mainPoint{0.0f};

    Vec3 m_target{0.0f};
    bool m_haveTarget = false;
    Vec3 m_goal{0.0f};
    std::vector<Vec3> m_corners;
    std::optional<Crossing> m_crossing;
    /// With a crossing: the way on from its far side to the goal.
    std::vector<Vec3> m_beyond;
    bool m_roundTrip = false;
    double m_plannedAt = -1.0;
};

} // namespace sneak::autopilot
