#pragma once
// A component that walks its object along the navigation mesh to a destination.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace sneak {

class NavMeshSystem;
class PhysicsWorld;
class TypeRegistry;
struct AgentPath;

/// Plans a path on the scene's navigation mesh and moves its object along it once a frame
/// (after every update), on the mesh surface, turning it to face where it goes. It speeds up at
/// `acceleration`, turns at `angularSpeed`, and slows so as to stop within `stoppingDistance` of
/// the destination. A destination that cannot be reached is kept: the agent goes to the nearest
/// point it can reach. Setting the same destination again every frame costs nothing; a moving
/// destination is followed cheaply and re-planned a few times a second.
///
/// The agent moves its transform; its colliders count as a mover for trigger volumes.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class NavMeshAgent : public Component {
public:
    /// Its scene settings, with their limits and units.
    static void registerType(TypeRegistry& registry);

    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Asks the agent to go to `target`. False when there is no navigation mesh.
    bool setDestination(Vec3 target);
    /// The last destination asked for.
    Vec3 destination() const { return m_destination; }
    /// Places the agent at the mesh point nearest `position` (no walking). False when off the mesh.
    bool warp(Vec3 position);

    /// Top speed; a change takes effect at once.
    float speed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    /// How fast it gains speed.
    float acceleration() const { return m_acceleration; }
    /// Turning speed towards the direction of motion.
    float angularSpeed() const { return m_angularSpeed; }
    /// The agent stops this close to the destination.
    float stoppingDistance() const { return m_stoppingDistance; }
    void setStoppingDistance(float distance) { m_stoppingDistance = distance; }
    /// Size of the cylinder the agent takes up on the mesh.
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    /// Slow down before the end of the path (otherwise arrive at full speed).
    bool autoBraking() const { return m_autoBraking; }

    /// Current velocity. [Units: m/s]
    Vec3 velocity() const { return m_velocity; }
    /// Distance left along the path; infinity while there is no path.
    float remainingDistance() const;
    bool hasPath() const;
    /// The agent stands on the navigation mesh.
    bool isOnNavMesh() const;

    /// One frame of movement (called by NavMeshSystem::afterUpdate).
    void advance(float dt);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMeshSystem;
    bool placeOnMesh(Vec3 position);
    void plan();
    void followTarget();
    void turnTowards(Vec3 direction, float dt);

    NavMeshSystem* m_system = nullptr;
    PhysicsWorld* m_physics = nullptr;
    std::unique_ptr<AgentPath> m_path;

    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_angularSpeed = 120.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    bool m_autoBraking = true;

    Vec3 m_destination{0.0f};
    bool m_hasDestination = false;
    bool m_planPending = false;
    Vec3 m_velocity{0.0f};
    float m_remaining = 0.0f;
    /// Where the agent put its transform last; a different position means someone moved it.
    Vec3 m_lastPosition{0.0f};
    /// Seconds since the last full plan.
    float m_sincePlan = 0.0f;
    float m_sinceOptimise = 0.0f;
};

} // namespace sneak
