#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cmath>
#include <limits>

namespace sneak {
namespace {

constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 8;
/// A moving destination is followed along the surface; a full plan runs at most this often.
constexpr float kReplanInterval = 0.25f;
/// Farther destination moves than this plan again at once. [Units: m]
constexpr float kReplanDistance = 1.0f;
/// Shortcuts through the corridor are looked for this often. [Units: s]
constexpr float kOptimiseInterval = 0.2f;
/// A corner closer than this counts as reached. [Units: m]
constexpr float kCornerReached = 0.05f;

Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

} // namespace

/// The agent's place on the mesh and its corridor of polygons to the target.
struct AgentPath {
    dtPathCorridor corridor;
    bool onMesh = false;
    bool hasPath = false;
    uint64_t generation = 0;
    float corners[kMaxCorners * 3];
    unsigned char cornerFlags[kMaxCorners];
    dtPolyRef cornerPolys[kMaxCorners];
    dtPolyRef plan[kMaxPath];
    AgentPath() { corridor.init(kMaxPath); }
};

NavMeshAgent::NavMeshAgent() : m_path(std::make_unique<AgentPath>()) {}

NavMeshAgent::~NavMeshAgent() {
    if (m_system) m_system->removeAgent(*this);
}

void NavMeshAgent::onEnable() {
    m_system = engine().service<NavMeshSystem>();
    if (m_system) m_system->addAgent(*this);
    // Trigger volumes see the agent as something that moves.
    m_physics = engine().service<PhysicsWorld>();
    if (m_physics) m_physics->setMover(gameObject(), true);
    m_path->onMesh = false;
    m_velocity = Vec3(0.0f);
}

void NavMeshAgent::onDisable() {
    if (m_system) m_system->removeAgent(*this);
    m_system = nullptr;
    if (m_physics) m_physics->setMover(gameObject(), false);
    m_physics = nullptr;
    m_velocity = Vec3(0.0f);
}

bool NavMeshAgent::isOnNavMesh() const {
    return m_system && m_system->hasMesh() && m_path->onMesh && m_path->generation == m_system->meshGeneration();
}

bool NavMeshAgent::hasPath() const { return isOnNavMesh() && m_path->hasPath; }

float NavMeshAgent::remainingDistance() const {
    if (!hasPath() || m_planPending) return std::numeric_limits<float>::infinity();
    return m_remaining;
}

bool NavMeshAgent::setDestination(Vec3 target) {
    if (!m_system || !m_system->hasMesh() || !isFinite(target)) return false;
    // The same destination every frame (a patrol target) changes nothing.
    if (m_hasDestination && glm::length(target - m_destination) < 1e-4f) return true;
    m_destination = target;
    m_hasDestination = true;
    m_planPending = true;
    return true;
}

bool NavMeshAgent::placeOnMesh(Vec3 position) {
    AgentPath& p = *m_path;
    p.onMesh = false;
    p.hasPath = false;
    if (!m_system || !m_system->hasMesh()) return false;
    const float extents[3] = {std::max(m_radius * 2.0f, 1.0f), std::max(m_height, 2.0f),
                              std::max(m_radius * 2.0f, 1.0f)};
    dtPolyRef ref = 0;
    float nearest[3];
    m_system->query()->findNearestPoly(&position.x, extents, &m_system->filter(), &ref, nearest);
    if (!ref) return false;
    p.corridor.reset(ref, nearest);
    p.onMesh = true;
    p.generation = m_system->meshGeneration();
    m_lastPosition = Vec3(nearest[0], nearest[1], nearest[2]);
    if (m_hasDestination) m_planPending = true;
    return true;
}

bool NavMeshAgent::warp(Vec3 position) {
    if (!placeOnMesh(position)) return false;
    transform().setPosition(m_lastPosition);
    m_velocity = Vec3(0.0f);
    return true;
}

void NavMeshAgent::plan() {
    AgentPath& p = *m_path;
    dtNavMeshQuery& query = *m_system->query();
    const dtQueryFilter* filter = &m_system->filter();
    m_planPending = false;
    m_sincePlan = 0.0f;
    // Search near the destination first, then wider (a destination up on a table, a jump).
    dtPolyRef endRef = 0;
    float end[3];
    const float nearExtents[3] = {2.0f, 4.0f, 2.0f};
    const float farExtents[3] = {10.0f, 10.0f, 10.0f};
    query.findNearestPoly(&m_destination.x, nearExtents, filter, &endRef, end);
    if (!endRef) query.findNearestPoly(&m_destination.x, farExtents, filter, &endRef, end);
    if (!endRef) return; // nowhere near the mesh: the old path stays
    const dtPolyRef startRef = p.corridor.getFirstPoly();
    int count = 0;
    dtStatus status = query.findPath(startRef, endRef, p.corridor.getPos(), end, filter, p.plan, &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) {
        p.hasPath = false;
        return;
    }
    // An unreachable destination: the nearest reachable point of the last polygon.
    if (p.plan[count - 1] != endRef) query.closestPointOnPoly(p.plan[count - 1], end, end, nullptr);
    p.corridor.setCorridor(end, p.plan, count);
    p.hasPath = true;
}

void NavMeshAgent::followTarget() {
    AgentPath& p = *m_path;
    const Vec3 target(p.corridor.getTarget()[0], p.corridor.getTarget()[1], p.corridor.getTarget()[2]);
    // Cheap following of a destination that moved a little: slide the corridor's end along the
    // surface; if that does not reach it (a wall in between), plan in full.
    if (p.hasPath && m_sincePlan < kReplanInterval && glm::length(flat(m_destination - target)) < kReplanDistance) {
        p.corridor.moveTargetPosition(&m_destination.x, m_system->query(), &m_system->filter());
        const float* moved = p.corridor.getTarget();
        if (glm::length(flat(Vec3(moved[0], moved[1], moved[2]) - m_destination)) < 0.1f) {
            m_planPending = false;
            return;
        }
    }
    plan();
}

void NavMeshAgent::turnTowards(Vec3 direction, float dt) {
    Vec3 d = flat(direction);
    if (glm::length(d) < 1e-4f) return;
    const float wanted = std::atan2(d.x, d.z) * kRadToDeg;
    const float current = transform().eulerAngles().y;
    const float delta = wrapDegreesSigned(wanted - current);
    const float stepMax = m_angularSpeed * dt;
    const float turn = std::fabs(delta) <= stepMax ? delta : (delta > 0 ? stepMax : -stepMax);
    transform().setRotation(fromEuler(0.0f, current + turn, 0.0f));
}

void NavMeshAgent::advance(float dt) {
    if (!m_system || !m_system->hasMesh() || dt <= 0.0f) return;
    AgentPath& p = *m_path;
    Transform& t = transform();
    const Vec3 position = t.position();
    // Not yet on this mesh, or moved by someone else since the last frame: find the mesh again.
    if (!isOnNavMesh() || glm::length(position - m_lastPosition) > 1e-3f) {
        if (!placeOnMesh(position)) {
            m_velocity = Vec3(0.0f);
            return;
        }
    }
    if (m_planPending && m_hasDestination) followTarget();
    m_sincePlan += dt;
    m_sinceOptimise += dt;

    dtNavMeshQuery* query = m_system->query();
    const dtQueryFilter* filter = &m_system->filter();
    const Vec3 here(p.corridor.getPos()[0], p.corridor.getPos()[1], p.corridor.getPos()[2]);

    Vec3 desired(0.0f);
    if (p.hasPath && m_hasDestination) {
        int n = p.corridor.findCorners(p.corners, p.cornerFlags, p.cornerPolys, kMaxCorners, query, filter);
        if (n > 1 && m_sinceOptimise >= kOptimiseInterval) {
            m_sinceOptimise = 0.0f;
            p.corridor.optimizePathVisibility(&p.corners[3], 30.0f * m_radius, query, filter);
            n = p.corridor.findCorners(p.corners, p.cornerFlags, p.cornerPolys, kMaxCorners, query, filter);
        }
        // The distance left along the corners; past the last known corner, straight to the end.
        float remaining = 0.0f;
        Vec3 previous = here;
        for (int i = 0; i < n; ++i) {
            Vec3 c(p.corners[i * 3], p.corners[i * 3 + 1], p.corners[i * 3 + 2]);
            remaining += glm::length(flat(c - previous));
            previous = c;
        }
        const bool endKnown = n > 0 && (p.cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
        if (!endKnown) {
            const float* end = p.corridor.getTarget();
            remaining += glm::length(flat(Vec3(end[0], end[1], end[2]) - previous));
        }
        m_remaining = remaining;

        int next = 0;
        while (next < n - 1 &&
               glm::length(flat(Vec3(p.corners[next * 3], 0, p.corners[next * 3 + 2]) - flat(here))) < kCornerReached)
            ++next;
        // The corner of the path the agent heads for.
        const Vec3 steeringTarget =
            n > 0 ? Vec3(p.corners[next * 3], p.corners[next * 3 + 1], p.corners[next * 3 + 2])
                  : Vec3(p.corridor.getTarget()[0], p.corridor.getTarget()[1], p.corridor.getTarget()[2]);
        Vec3 toCorner = flat(steeringTarget - here);
        float distance = glm::length(toCorner);
        float wantedSpeed = m_speed;
        const float left = remaining - m_stoppingDistance;
        if (left <= 1e-3f)
            wantedSpeed = 0.0f;
        else if (m_autoBraking)
            wantedSpeed = std::min(wantedSpeed, std::sqrt(2.0f * m_acceleration * left));
        if (distance > 1e-5f) desired = toCorner / distance * wantedSpeed;
    }

    // Speed up and turn at the acceleration; a lower top speed applies at once.
    m_velocity = moveTowards(flat(m_velocity), desired, m_acceleration * dt);
    m_velocity = clampLength(m_velocity, m_speed);
    Vec3 step = m_velocity * dt;
    // Never run past the end of the path in one frame.
    if (p.hasPath && glm::length(step) > m_remaining && m_remaining > 0.0f) step *= m_remaining / glm::length(step);

    if (glm::length(step) > 1e-6f) {
        Vec3 wanted = here + step;
        p.corridor.movePosition(&wanted.x, query, filter);
    }
    const Vec3 now(p.corridor.getPos()[0], p.corridor.getPos()[1], p.corridor.getPos()[2]);
    // The velocity is what the surface let the agent move (walls and edges cut it).
    Vec3 moved = flat(now - here);
    if (glm::length(moved) + 1e-4f < glm::length(step)) m_velocity = moved / dt;
    if (isFinite(now)) {
        t.setPosition(now);
        m_lastPosition = t.position();
    }
    if (glm::length(m_velocity) > 0.1f) turnTowards(m_velocity, dt);
}

} // namespace sneak
