#pragma once
// The neighbour's eyes as the autopilot reckons with them: his own sight test, applied to where he
// stands and to the places his round takes him in the next few seconds.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace sneak {
class Collider;
class GameObject;
class NavMeshAgent;
class NavMeshSystem;
class NeighborAI;
class PhysicsWorld;
} // namespace sneak

namespace sneak::autopilot {

/// Where the neighbour will be: a place on his way and the earliest time he can be there.
struct ThreatSample {
    Vec3 feet;
    /// Seconds from now.
    float time;
};

class Lookout {
public:
    struct Settings {
        /// Extra reach over his sight range, for the distance the player covers meanwhile. [Units: m]
        float rangeMargin = 1.5f;
        /// His walking speed on his round. [Units: m/s]
        float patrolSpeed = 2.0f;
        /// Spacing of the places taken along his way. [Units: m]
        float sampleSpacing = 1.0f;
        /// Half the player's width: rays also go to both sides of the body. [Units: m]
        float bodyHalfWidth = 0.25f;
    };

    Lookout() = default;
    explicit Lookout(Settings settings) : m_settings(settings) {}

    /// Connects to the level. `passThrough` are colliders the rays pass: his own body and the panels
    /// of doors that he opens on his way (he sees through them once he walks up to them).
    void attach(PhysicsWorld& physics, NavMeshSystem& nav, NeighborAI& ai, NavMeshAgent& agent,
                GameObject& neighbour, const Collider* playerBody, std::vector<const Collider*> passThrough);
    bool attached() const { return m_ai.get() != nullptr; }

    /// Works out his next `horizon` seconds of walking from his round (call before the queries of a
    /// frame). While he chases the player only where he stands counts.
    void predict(float horizon);
    const std::vector<ThreatSample>& samples() const { return m_samples; }

    /// True when no place he can reach within `horizon` seconds sees a player whose pivot is at
    /// `playerPivot`.
    bool safe(Vec3 playerPivot, float horizon) const;
    /// His sight test from feet at `neighbourFeet` to a player pivot at `playerPivot`: the ray one
    /// unit above his pivot along the line between the pivots, within his sight range (and the
    /// margin), to the body or to either side of it. The 160° cone is left out: he turns quickly.
    bool sees(Vec3 neighbourFeet, Vec3 playerPivot) const;
    /// Nearest distance from `point` to where he stands or will stand within `horizon` seconds.
    float nearestApproach(Vec3 point, float horizon) const;

    Vec3 neighbourFeet() const;
    bool chasing() const;

private:
    bool rayReaches(Vec3 origin, Vec3 target) const;
    bool passes(const Collider* collider) const;
    void walkLeg(Vec3 from, Vec3 to, float& distance, float maxDistance);

    Settings m_settings;
    PhysicsWorld* m_physics = nullptr;
    NavMeshSystem* m_nav = nullptr;
    Ref<NeighborAI> m_ai;
    Ref<NavMeshAgent> m_agent;
    Ref<GameObject> m_neighbour;
    const Collider* m_playerBody = nullptr;
    std::vector<const Collider*> m_passThrough;
    float m_sightRange = 10.0f;
    std::vector<ThreatSample> m_samples;
    std::vector<Vec3> m_corners;
};

} // namespace sneak::autopilot
