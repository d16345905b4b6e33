#include "tools/autopilot/Lookout.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/neighbour/NeighborAI.h"

#include <algorithm>
#include <cmath>

namespace sneak::autopilot {

namespace {
/// His sight ray starts this far above his pivot.
constexpr float kEyeLift = 1.0f;
/// The ray stops counting this short of the player's pivot line: the body's surface.
constexpr float kBodyRadius = 0.3f;
} // namespace

void Lookout::attach(PhysicsWorld& physics, NavMeshSystem& nav, NeighborAI& ai, NavMeshAgent& agent,
                     GameObject& neighbour, const Collider* playerBody, std::vector<const Collider*> passThrough) {
    m_physics = &physics;
    m_nav = &nav;
    m_ai = &ai;
    m_agent = &agent;
    m_neighbour = &neighbour;
    m_playerBody = playerBody;
    m_passThrough = std::move(passThrough);
    std::sort(m_passThrough.begin(), m_passThrough.end());
    m_sightRange = ai.SightRange;
}

Vec3 Lookout::neighbourFeet() const { return m_neighbour ? m_neighbour->transform().position() : Vec3(0.0f); }

bool Lookout::chasing() const { return m_ai && (m_ai->chasing() || m_ai->alerted()); }

void Lookout::walkLeg(Vec3 from, Vec3 to, float& distance, float maxDistance) {
    if (m_nav->findPath(from, to, m_corners) == NavPathStatus::None || m_corners.empty()) {
        m_corners.assign({from, to});
    }
    const float step = m_settings.sampleSpacing;
    for (size_t i = 1; i < m_corners.size() && distance < maxDistance; ++i) {
        Vec3 a = m_corners[i - 1], b = m_corners[i];
        float len = glm::distance(a, b);
        // Samples fall every `step` metres of his whole way, whatever the corners.
        float along = std::fmod(step - std::fmod(distance, step), step);
        for (; along <= len && distance + along < maxDistance; along += step) {
            Vec3 p = a + (b - a) * (len > 0.0f ? along / len : 0.0f);
            m_samples.push_back({p, (distance + along) / m_settings.patrolSpeed});
        }
        distance += len;
    }
}

void Lookout::predict(float horizon) {
    m_samples.clear();
    if (!m_ai || !m_agent || !m_neighbour) return;
    Vec3 feet = neighbourFeet();
    m_samples.push_back({feet, 0.0f});
    if (m_ai->chasing() || m_ai->Waypoints.empty()) return;

    // On his round he heads for the waypoint at his index; standing there he pauses, and then goes
    // on to the next. The pauses are left out: he can only be later than this, never earlier.
    const float maxDistance = horizon * m_settings.patrolSpeed;
    const auto& waypoints = m_ai->Waypoints;
    const int count = static_cast<int>(waypoints.size());
    int index = std::clamp(m_ai->waypointIndex(), 0, count - 1);
    float distance = 0.0f;
    Vec3 from = feet;
    for (int legs = 0; legs < count && distance < maxDistance; ++legs) {
        const GameObject* wp = waypoints[static_cast<size_t>((index + legs) % count)].get();
        if (!wp) continue;
        Vec3 to = wp->transform().position();
        walkLeg(from, to, distance, maxDistance);
        from = to;
    }
}

bool Lookout::passes(const Collider* collider) const {
    if (!collider) return true;
    if (collider->gameObject().compareTag("Neighbor")) return true;
    return std::binary_search(m_passThrough.begin(), m_passThrough.end(), collider);
}

bool Lookout::rayReaches(Vec3 origin, Vec3 target) const {
    Vec3 dir = target - origin;
    float remaining = glm::length(dir) - kBodyRadius;
    if (remaining <= 0.0f) return true;
    dir /= glm::length(dir);
    Vec3 from = origin;
    // A few hops over what the ray passes through (his body, open-for-him doors).
    for (int hop = 0; hop < 4; ++hop) {
        auto hit = m_physics->raycast(from, dir, remaining);
        if (!hit) return true;
        if (hit->collider == m_playerBody) return true;
        if (!passes(hit->collider)) return false;
        float advance = hit->distance + 0.02f;
        from += dir * advance;
        remaining -= advance;
        if (remaining <= 0.0f) return true;
    }
    return false;
}

bool Lookout::sees(Vec3 neighbourFeet, Vec3 playerPivot) const {
    Vec3 d = playerPivot - neighbourFeet;
    float reach = m_sightRange + m_settings.rangeMargin;
    if (glm::dot(d, d) > reach * reach) return false;
    Vec3 origin = neighbourFeet + vec3::up * kEyeLift;
    // His ray runs parallel to the line between the pivots, one unit above it.
    Vec3 target = playerPivot + vec3::up * kEyeLift;
    Vec3 flat{d.x, 0.0f, d.z};
    Vec3 side = glm::length(flat) > 1e-4f ? glm::normalize(glm::cross(vec3::up, flat)) : Vec3(0.0f);
    return rayReaches(origin, target) || rayReaches(origin, target + side * m_settings.bodyHalfWidth) ||
           rayReaches(origin, target - side * m_settings.bodyHalfWidth);
}

bool Lookout::safe(Vec3 playerPivot, float horizon) const {
    for (const ThreatSample& s : m_samples) {
        if (s.time > horizon) break;
        if (sees(s.feet, playerPivot)) return false;
    }
    return true;
}

float Lookout::nearestApproach(Vec3 point, float horizon) const {
    float best = 1e9f;
    for (const ThreatSample& s : m_samples) {
        if (s.time > horizon) break;
        best = std::min(best, glm::distance(s.feet, point));
    }
    return best;
}

} // namespace sneak::autopilot
