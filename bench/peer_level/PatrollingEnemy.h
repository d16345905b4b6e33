#pragma once
// The peer level's enemy: patrols its waypoints along navigation-mesh paths with a character
// controller, and every frame looks for the player with one ray towards the player's eyes.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace sneak {
class CharacterController;
class Collider;
class NavMeshSystem;
class PhysicsWorld;
} // namespace sneak

namespace sneak::peer {

struct PatrollingEnemySettings {
    /// Walking speed on the ground. [Limit: > 0] [Units: m/s]
    float speed = 2.0f;
    /// Downward acceleration added to the velocity every step. [Limit: >= 0] [Units: m/s²]
    float gravity = 9.8f;
    /// A path corner within this horizontal distance counts as reached. [Limit: > 0] [Units: m]
    float arriveDistance = 0.15f;
    /// Eyes above the feet, the enemy's and the player's. [Limit: >= 0] [Units: m]
    float eyeHeight = 1.6f;
    /// Length of the sight ray. [Limit: > 0] [Units: m]
    float sight = 10.0f;
    /// The player counts as seen within this angle of the facing direction. [Limit: 0..180] [Units: degrees]
    float fieldOfViewHalf = 45.0f;
    /// A leg is given up after this many steps without `progressDistance` of progress. [Limit: >= 1]
    int stuckSteps = 100;
    /// [Limit: > 0] [Units: m]
    float progressDistance = 0.05f;
    /// Layers the sight ray meets (the level and the player).
    uint32_t rayMask = 0;
};

/// What the enemy did, for the report.
struct PatrollingEnemyCounters {
    int pathQueries = 0;
    /// Corners of every path found, summed.
    int pathPoints = 0;
    int waypointsReached = 0;
    int stuckLegs = 0;
    int rayCasts = 0;
    /// Frames in which the sight ray's first hit was the player.
    int lineOfSightFrames = 0;
    /// Frames with line of sight and the player within the field of view.
    int seenFrames = 0;
    /// Sum over frames of the angle between facing and the direction to the player. [Units: degrees]
    double angleSum = 0.0;
};

/// Needs a CharacterController on its object. Plans one path per leg (NavMeshSystem::findPath)
/// and walks its corners in x and z.
class PatrollingEnemy : public Behaviour {
public:
    void setup(std::vector<Vec3> waypoints, GameObject& player, PatrollingEnemySettings settings);
    const PatrollingEnemyCounters& counters() const { return m_counters; }
    /// Walk these paths in place of planning: leg 0 from the start to the first waypoint, leg i
    /// from waypoint i-1 to waypoint i, and a last leg from the last waypoint back to the first.
    /// (The Godot peer's own paths, to tell differences of the path search from the rest.)
    void useRecordedPaths(std::vector<std::vector<Vec3>> legs) { m_recorded = std::move(legs); }

    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    void nextLeg();

    PatrollingEnemySettings m_settings;
    std::vector<Vec3> m_waypoints;
    /// Index of the waypoint walked to; -1 before the first leg.
    int m_waypoint = -1;
    std::vector<Vec3> m_path;
    std::vector<std::vector<Vec3>> m_recorded;
    size_t m_corner = 0;
    Vec3 m_velocity{0.0f};
    float m_bestDistance = 1e9f;
    int m_sinceProgress = 0;
    Ref<GameObject> m_player;
    Ref<Collider> m_playerCollider;
    CharacterController* m_controller = nullptr;
    PhysicsWorld* m_physics = nullptr;
    NavMeshSystem* m_nav = nullptr;
    PatrollingEnemyCounters m_counters;
};

} // namespace sneak::peer
