#include "bench/peer_level/PatrollingEnemy.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace sneak::peer {

void PatrollingEnemy::setup(std::vector<Vec3> waypoints, GameObject& player, PatrollingEnemySettings settings) {
    m_waypoints = std::move(waypoints);
    m_player = &player;
    m_settings = settings;
}

void PatrollingEnemy::start() {
    m_controller = getComponent<CharacterController>();
    m_physics = engine().service<PhysicsWorld>();
    m_nav = engine().service<NavMeshSystem>();
    if (m_player) m_playerCollider = m_player->getComponent<CharacterController>();
    if (!m_recorded.empty() && m_recorded.size() != m_waypoints.size() + 1) {
        logError("{}: {} recorded paths for {} waypoints; expected one more than waypoints", gameObject().path(),
                 m_recorded.size(), m_waypoints.size());
        setEnabled(false);
        return;
    }
    if (!m_controller || !m_physics || !m_nav || !m_nav->hasMesh() || m_waypoints.empty() || !m_playerCollider) {
        logError("{}: PatrollingEnemy needs a CharacterController, physics, a navigation mesh, waypoints and a "
                 "player with a CharacterController",
                 gameObject().path());
        setEnabled(false);
    }
    // Room for the longest path, so that re-planning allocates nothing.
    m_path.reserve(256);
}

void PatrollingEnemy::nextLeg() {
    m_waypoint = (m_waypoint + 1) % static_cast<int>(m_waypoints.size());
    if (m_recorded.empty()) {
        m_nav->findPath(transform().position(), m_waypoints[static_cast<size_t>(m_waypoint)], m_path);
    } else {
        const size_t leg = m_counters.pathQueries == 0 ? 0
                           : m_waypoint == 0           ? m_waypoints.size()
                                                       : static_cast<size_t>(m_waypoint);
        m_path = m_recorded[leg];
    }
    ++m_counters.pathQueries;
    m_counters.pathPoints += static_cast<int>(m_path.size());
    m_corner = 0;
    m_bestDistance = 1e9f;
    m_sinceProgress = 0;
}

void PatrollingEnemy::fixedUpdate() {
    const float dt = time().deltaTime;
    if (m_waypoint < 0) nextLeg();
    // Skip corners already reached; at the end of the path the next leg starts. Bounded, so a
    // level where every path is empty cannot loop forever.
    Vec3 dir(0.0f);
    for (size_t legs = 0; legs <= m_waypoints.size();) {
        if (m_corner >= m_path.size()) {
            ++legs;
            ++m_counters.waypointsReached;
            nextLeg();
            if (m_path.empty()) break;
        }
        const Vec3 position = transform().position();
        const Vec3 to(m_path[m_corner].x - position.x, 0.0f, m_path[m_corner].z - position.z);
        const float length = glm::length(to);
        if (length < m_settings.arriveDistance) {
            ++m_corner;
            continue;
        }
        dir = to / length;
        break;
    }
    if (dir != Vec3(0.0f)) transform().setRotation(fromEuler(0.0f, std::atan2(dir.x, dir.z) * kRadToDeg, 0.0f));
    m_velocity.x = dir.x * m_settings.speed;
    m_velocity.z = dir.z * m_settings.speed;
    m_velocity.y -= m_settings.gravity * dt;
    const CollisionFlags flags = m_controller->move(m_velocity * dt);
    if (hasAny(flags, CollisionFlags::Below) && m_velocity.y < 0.0f) m_velocity.y = 0.0f;
    if (hasAny(flags, CollisionFlags::Above) && m_velocity.y > 0.0f) m_velocity.y = 0.0f;

    // Progress towards the waypoint; a leg that makes none for a while is given up.
    const Vec3 position = transform().position();
    const Vec3 goal = m_waypoints[static_cast<size_t>(m_waypoint)];
    const float distance = std::hypot(goal.x - position.x, goal.z - position.z);
    if (distance < m_bestDistance - m_settings.progressDistance) {
        m_bestDistance = distance;
        m_sinceProgress = 0;
    } else if (++m_sinceProgress >= m_settings.stuckSteps) {
        ++m_counters.stuckLegs;
        nextLeg();
    }
}

void PatrollingEnemy::update() {
    if (!m_player) return;
    const Vec3 eyeOffset(0.0f, m_settings.eyeHeight, 0.0f);
    const Vec3 from = transform().position() + eyeOffset;
    const Vec3 toPlayer = m_player->transform().position() + eyeOffset - from;
    const float length = glm::length(toPlayer);
    if (!(length > 1e-6f)) return;
    const Vec3 dir = toPlayer / length;
    // The ray starts inside the enemy's own capsule, which it therefore does not meet. The
    // player's capsule is a trigger (see PeerLevel.cpp): the ray stops at triggers, and the mask
    // leaves out the layer of the level's trigger volumes.
    auto hit = m_physics->raycast(from, dir, m_settings.sight, m_settings.rayMask, QueryTriggers::Collide);
    ++m_counters.rayCasts;
    const float angle = angleBetween(transform().forward(), dir);
    m_counters.angleSum += angle;
    if (hit && hit->collider == m_playerCollider.get()) {
        ++m_counters.lineOfSightFrames;
        if (angle <= m_settings.fieldOfViewHalf) ++m_counters.seenFrames;
    }
}

} // namespace sneak::peer
