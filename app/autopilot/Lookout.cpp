#include "app/autopilot/Lookout.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/doors/DoorControl.h"
#include "game/neighbour/NeighborAI.h"

#include <algorithm>
#include <cmath>

namespace sneak::autopilot {

namespace {
/// His sight ray starts this far above his pivot.
constexpr float kEyeLift = 1.0f;
/// He takes a waypoint as reached from this close (and pauses there). [Units: m]
constexpr float kReachedWaypoint = 1.1f;
/// The ray stops counting this short of the player's pivot line: the body's surface.
constexpr float kBodyRadius = 0.3f;
/// A place a cue shows him at is kept clear of for this long after it was read. [Units: s]
constexpr float kCueHold = 1.5f;
} // namespace

void Lookout::attach(PhysicsWorld& physics, NavMeshSystem& nav, NeighborAI& ai, NavMeshAgent& agent,
                     GameObject& neighbour, const Collider* playerBody, std::vector<DoorView> doors) {
    m_physics = &physics;
    m_nav = &nav;
    m_ai = &ai;
    m_agent = &agent;
    m_neighbour = &neighbour;
    m_playerBody = playerBody;
    m_doors = std::move(doors);
    m_sightRange = ai.SightRange;
}

Vec3 Lookout::neighbourFeet() const {
    if (m_belief) return m_belief->feet;
    return m_neighbour ? m_neighbour->transform().position() : Vec3(0.0f);
}

bool Lookout::chasing() const {
    if (m_belief) return m_belief->alarm;
    return m_ai && (m_ai->chasing() || m_ai->alerted());
}

float Lookout::lateBy(float time) const {
    return time + m_settings.lateBase + m_settings.lateness * (time - m_timeZero);
}

void Lookout::useBelief(const Belief* belief, Vec3 start) {
    m_belief = belief;
    m_legs.clear();
    if (!m_ai || !m_nav) return;
    const auto& waypoints = m_ai->Waypoints;
    auto addLeg = [&](Vec3 a, const GameObject* to, int target) {
        if (!to) return;
        Vec3 b = to->transform().position();
        Leg leg{target, {}};
        if (m_nav->findPath(a, b, leg.way) == NavPathStatus::None || leg.way.empty()) leg.way.assign({a, b});
        m_legs.push_back(std::move(leg));
    };
    for (size_t i = 0; i < waypoints.size(); ++i) {
        const GameObject* from = waypoints[(i + waypoints.size() - 1) % waypoints.size()].get();
        if (from) addLeg(from->transform().position(), waypoints[i].get(), static_cast<int>(i));
    }
    if (!waypoints.empty()) addLeg(start, waypoints[0].get(), 0);
}

int Lookout::legFor(Vec3 feet, Vec3 heading) const {
    int best = 0;
    float bestScore = 1e9f;
    for (const Leg& l : m_legs) {
        const auto& leg = l.way;
        for (size_t k = 1; k < leg.size(); ++k) {
            Vec3 a = leg[k - 1], b = leg[k];
            Vec3 ab = b - a;
            float len2 = glm::dot(ab, ab);
            float t = len2 > 1e-6f ? std::clamp(glm::dot(feet - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            float score = glm::distance(feet, a + ab * t);
            // Walking against the leg's way: another leg over the same floor is likelier.
            Vec3 dir{ab.x, 0.0f, ab.z};
            if (glm::length(heading) > 0.5f && glm::length(dir) > 1e-3f &&
                glm::dot(heading, glm::normalize(dir)) < 0.0f)
                score += 2.0f;
            if (score < bestScore) {
                bestScore = score;
                best = l.target;
            }
        }
    }
    return best;
}

void Lookout::predictFromBelief(float horizon, double now) {
    const Belief& b = *m_belief;
    // The edge warning read a moment ago: a place to keep away from for a while, whatever the
    // belief says.
    if (b.cue && now - b.cueAt < kCueHold) m_samples.push_back({b.cueFeet, 0.0f, kCueHold});
    if (!b.seen) return;
    const float age = static_cast<float>(now - b.at);
    const auto& waypoints = m_ai->Waypoints;
    const int count = static_cast<int>(waypoints.size());
    // Standing by a waypoint he pauses there and then makes for the next one; walking, he makes for
    // the end of the leg he is on.
    int index = 0;
    bool pausing = false;
    if (count > 0 && b.standingSince >= 0.0) {
        for (int i = 0; i < count; ++i) {
            const GameObject* wp = waypoints[static_cast<size_t>(i)].get();
            if (wp && glm::distance(wp->transform().position(), b.feet) < kReachedWaypoint + 0.5f) {
                index = (i + 1) % count;
                pausing = true;
                break;
            }
        }
    }
    if (count > 0 && !pausing && !b.fromStart) index = legFor(b.feet, b.heading);
    m_timeZero = pausing ? m_settings.pause - static_cast<float>(now - b.standingSince) : -age;
    // Seen standing away from his waypoints (at a door, turning): he may have stood on since, so
    // count him half as far on.
    if (b.standingSince >= 0.0 && !pausing) m_timeZero = -age * 0.5f;
    float here = lateBy(m_timeZero) + (pausing ? 0.0f : m_settings.pause);
    if (here >= 0.0f) m_samples.push_back({b.feet, std::min(0.0f, m_timeZero), here});
    if (b.alarm || count == 0) return;
    walkRound(b.feet, index, m_timeZero, horizon);
    // He has surely left the places he could only be at before now.
    m_samples.erase(
        std::remove_if(m_samples.begin(), m_samples.end(), [](const ThreatSample& s) { return s.until < 0.0f; }),
        m_samples.end());
}

void Lookout::walkRound(Vec3 from, int index, float time, float horizon) {
    const auto& waypoints = m_ai->Waypoints;
    const int count = static_cast<int>(waypoints.size());
    for (int legs = 0; legs < 2 * count && time < horizon; ++legs) {
        const GameObject* wp = waypoints[static_cast<size_t>((index + legs) % count)].get();
        if (!wp) continue;
        Vec3 to = wp->transform().position();
        from = walkLeg(from, to, time, horizon);
        if (glm::distance(from, to) < kReachedWaypoint + 0.3f && time <= horizon) {
            m_samples.push_back({from, time, lateBy(time) + m_settings.pause});
            time += m_settings.pause;
        }
    }
}

Vec3 Lookout::walkLeg(Vec3 from, Vec3 to, float& time, float horizon) {
    // He walks where his agent can: to the end of the path, however far short of the waypoint. He
    // counts a waypoint as reached a little way off, and turns to the next one from there.
    if (m_nav->findPath(from, to, m_corners) == NavPathStatus::None || m_corners.empty()) m_corners.assign({from, to});
    if (glm::distance(m_corners.back(), to) < 0.5f) {
        float cut = kReachedWaypoint;
        while (m_corners.size() > 1 && cut > 0.0f) {
            Vec3& last = m_corners.back();
            Vec3 before = m_corners[m_corners.size() - 2];
            float len = glm::distance(before, last);
            if (len > cut) {
                last = before + (last - before) * ((len - cut) / len);
                break;
            }
            cut -= len;
            m_corners.pop_back();
        }
    }
    const float speed = m_settings.patrolSpeed;
    const float step = m_settings.sampleSpacing;
    float walked = 0.0f;
    for (size_t i = 1; i < m_corners.size(); ++i) {
        Vec3 a = m_corners[i - 1], b = m_corners[i];
        float len = glm::distance(a, b);
        // A place every `step` metres of his way, whatever the corners.
        for (float along = std::fmod(step - std::fmod(walked, step), step); along <= len; along += step) {
            float t = time + (walked + along) / speed;
            if (t > horizon) {
                time = t;
                return b;
            }
            m_samples.push_back({a + (b - a) * (len > 0.0f ? along / len : 0.0f), t, lateBy(t)});
        }
        walked += len;
    }
    time += walked / speed;
    return m_corners.back();
}

void Lookout::predict(float horizon, double now) {
    m_samples.clear();
    if (!m_ai || !m_agent || !m_neighbour) return;
    if (m_belief) return predictFromBelief(horizon, now);
    m_timeZero = 0.0f;
    // A pause lasts its full time from when he was first seen standing.
    if (!m_ai->waiting())
        m_pauseSince = -1.0;
    else if (m_pauseSince < 0.0)
        m_pauseSince = now;
    float pauseLeft =
        m_pauseSince < 0.0 ? 0.0f : std::max(0.0f, m_settings.pause - static_cast<float>(now - m_pauseSince) - 0.3f);
    Vec3 feet = neighbourFeet();
    m_samples.push_back({feet, 0.0f, pauseLeft + m_settings.lateBase});
    if (m_ai->chasing() || m_ai->Waypoints.empty()) return;

    // On his round he heads for the waypoint at his index; there he pauses, then goes on to the
    // next.
    const auto& waypoints = m_ai->Waypoints;
    const int count = static_cast<int>(waypoints.size());
    int index = std::clamp(m_ai->waypointIndex(), 0, count - 1);
    walkRound(feet, index, pauseLeft, horizon);
}

bool Lookout::passes(const Collider* collider, Vec3 feet) const {
    if (!collider) return true;
    if (collider->gameObject().compareTag("Neighbor")) return true;
    for (const DoorView& d : m_doors) {
        if (std::find(d.panels.begin(), d.panels.end(), collider) == d.panels.end()) continue;
        if (d.control && d.control->IsOpen) return true;
        // Standing in the door's volume (a little early, for the frame it takes) he opens it.
        Vec3 local = glm::inverse(d.rotation) * (feet - d.centre);
        return std::abs(local.x) < d.halfSize.x + 0.4f && std::abs(local.z) < d.halfSize.z + 0.4f &&
               std::abs(local.y) < d.halfSize.y + 0.5f;
    }
    return false;
}

bool Lookout::rayReaches(Vec3 feet, Vec3 origin, Vec3 target) const {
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
        if (!passes(hit->collider, feet)) return false;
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
    return rayReaches(neighbourFeet, origin, target) ||
           rayReaches(neighbourFeet, origin, target + side * m_settings.bodyHalfWidth) ||
           rayReaches(neighbourFeet, origin, target - side * m_settings.bodyHalfWidth);
}

std::optional<float> Lookout::seenWithin(Vec3 playerPivot, float from, float to) const {
    for (const ThreatSample& s : m_samples) {
        if (s.time > to) break;
        if (s.until < from) continue;
        if (sees(s.feet, playerPivot)) return std::max(s.time, from);
    }
    return std::nullopt;
}

} // namespace sneak::autopilot
