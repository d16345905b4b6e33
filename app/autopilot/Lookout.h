#pragma once
// The neighbour's eyes as the autopilot reckons with them: his own sight test, applied to where he
// stands and to the places his round takes him in the next few seconds.
//
// Where he stands and how far along his round he is come from one of two sources. The win player
// reads them off the neighbour (his position, waypoint index, pause and alert). The fair player
// reads only a Belief (Witness.h): where it last perceived him, his heading and whether he stood,
// and from the round's waypoints (the house's layout, learnt as a player learns it) it works out
// which leg he walks; the longer ago it saw him, the wider the times it allows him at each place.
// Reads besides: the physics world (rays for his sight), the navigation mesh (his ways), the doors'
// panels and the player's body (what a ray may pass), and his round's waypoints.

#include "app/autopilot/Witness.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <optional>
#include <vector>

namespace sneak {
class Collider;
class DoorControl;
class GameObject;
class NavMeshAgent;
class NavMeshSystem;
class NeighborAI;
class PhysicsWorld;
} // namespace sneak

namespace sneak::autopilot {

/// An animated door as his eyes meet it: shut it stops his sight, unless he stands in its volume
/// (then it opens for him).
struct DoorView {
    std::vector<const Collider*> panels;
    Ref<DoorControl> control;
    /// Middle, turn and half size of the volume that opens it. [Units: m]
    Vec3 centre{0.0f};
    Quat rotation = identityQuat();
    Vec3 halfSize{0.0f};
};

/// Where the neighbour will be: a place on his way, the earliest time he can be there and the
/// latest time he may still be there (seconds from now).
struct ThreatSample {
    Vec3 feet;
    float time;
    float until;
};

class Lookout {
public:
    struct Settings {
        /// Extra reach over his sight range, for the distance the player covers meanwhile. [Units: m]
        float rangeMargin = 1.5f;
        /// His walking speed on his round. [Units: m/s]
        float patrolSpeed = 2.0f;
        /// How long he stands at each waypoint he reaches. [Units: s]
        float pause = 3.0f;
        /// He may be this late at a place of his way, plus `lateness` per second ahead. [Units: s]
        float lateBase = 1.0f;
        float lateness = 0.3f;
        /// Spacing of the places taken along his way. [Units: m]
        float sampleSpacing = 1.0f;
        /// Half the player's width: rays also go to both sides of the body. [Units: m]
        float bodyHalfWidth = 0.25f;
    };

    Lookout() = default;
    explicit Lookout(Settings settings) : m_settings(settings) {}

    /// Connects to the level: his sight meets the player's body and stops at everything else but
    /// his own body and the animated doors open for him (`doors`).
    void attach(PhysicsWorld& physics, NavMeshSystem& nav, NeighborAI& ai, NavMeshAgent& agent, GameObject& neighbour,
                const Collider* playerBody, std::vector<DoorView> doors);
    bool attached() const { return m_ai.get() != nullptr; }
    /// From now on his place and round come from `belief` alone (it must outlive the lookout's
    /// use); the legs of his round are worked out once here, with the walk from `start` (where the
    /// level places him) to his first waypoint.
    void useBelief(const Belief* belief, Vec3 start);

    /// Works out his next `horizon` seconds of walking from his round (call before the queries of a
    /// frame). He reaches each place of his way no earlier than walking there without a stop, and
    /// may be there a while later (pauses, doors, turns): the later in his round, the longer.
    /// While he chases the player only where he stands counts.
    void predict(float horizon, double now);
    const std::vector<ThreatSample>& samples() const { return m_samples; }

    /// His sight test from feet at `neighbourFeet` to a player pivot at `playerPivot`: the ray one
    /// unit above his pivot along the line between the pivots, within his sight range (and the
    /// margin), to the body or to either side of it. The 160° cone is left out: he turns quickly.
    bool sees(Vec3 neighbourFeet, Vec3 playerPivot) const;
    /// The earliest time between `from` and `to` (seconds from now) at which he could see a player
    /// pivot at `playerPivot`, or nothing.
    std::optional<float> seenWithin(Vec3 playerPivot, float from, float to) const;

    Vec3 neighbourFeet() const;
    bool chasing() const;

private:
    /// The latest time he may be at a place of his way that he can reach at `time`.
    float lateBy(float time) const;
    void predictFromBelief(float horizon, double now);
    /// The waypoint a man at `feet` walking along `heading` makes for.
    int legFor(Vec3 feet, Vec3 heading) const;
    bool rayReaches(Vec3 feet, Vec3 origin, Vec3 target) const;
    /// The ray from his eyes, with him standing at `feet`, goes on past `collider`.
    bool passes(const Collider* collider, Vec3 feet) const;
    /// Adds the places along his path from `from` to `to`; returns where the path ends.
    Vec3 walkLeg(Vec3 from, Vec3 to, float& time, float horizon);
    /// Adds the places of his round from `from`, heading for waypoint `index` at `time`, with a
    /// pause at each waypoint he reaches, up to `horizon`.
    void walkRound(Vec3 from, int index, float time, float horizon);

    Settings m_settings;
    PhysicsWorld* m_physics = nullptr;
    NavMeshSystem* m_nav = nullptr;
    Ref<NeighborAI> m_ai;
    Ref<NavMeshAgent> m_agent;
    Ref<GameObject> m_neighbour;
    const Collider* m_playerBody = nullptr;
    std::vector<DoorView> m_doors;
    float m_sightRange = 10.0f;
    std::vector<ThreatSample> m_samples;
    /// When his current pause at a waypoint began (game time), or < 0 while he walks.
    double m_pauseSince = -1.0;
    std::vector<Vec3> m_corners;
    const Belief* m_belief = nullptr;
    /// A stretch of his round: the way to waypoint `target` from the one before (or, for the
    /// first walk of the level, from where the level places him).
    struct Leg {
        int target;
        std::vector<Vec3> way;
    };
    std::vector<Leg> m_legs;
    /// The time (from now) the prediction starts from: negative when the last sight of him is old.
    float m_timeZero = 0.0f;
};

} // namespace sneak::autopilot
