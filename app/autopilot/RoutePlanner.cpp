#include "app/autopilot/RoutePlanner.h"

#include "engine/nav/NavMeshSystem.h"
#include "game/doors/Door.h"
#include "app/autopilot/AutopilotTuning.h"
#include "app/autopilot/Lookout.h"

#include <algorithm>
#include <cmath>

namespace sneak::autopilot {

using namespace tuning;

void RoutePlanner::reset(NavMeshSystem& nav, Vec3 mainPoint) {
    m_nav = &nav;
    m_mainPoint = mainPoint;
    m_haveTarget = false;
    m_corners.clear();
    m_crossing.reset();
    m_beyond.clear();
    m_plannedAt = -1.0;
}

void RoutePlanner::planIfDue(Vec3 target, double now) {
    if (!crossingUnderWay() &&
        (!m_haveTarget || glm::distance(target, m_target) > kTargetMoved || now - m_plannedAt > kReplanInterval))
        plan(target, now);
}

bool RoutePlanner::wayAheadIsOpen(Vec3 me, float margin, bool fromRefuge) const {
    if (!m_crossing) {
        if (!wayIsOpen(me, m_corners, margin)) return false;
        if (!m_roundTrip || m_corners.empty()) return true;
        // A pick-up at the end of a dead end is worth nothing if he walks into the way back:
        // the same way back must be open once the thing is taken.
        float total = pathLength(m_corners) + flatDistance(me, m_corners.front());
        if (total > kWayCheck) return true;
        std::vector<Vec3> back(m_corners.rbegin() + 1, m_corners.rend());
        back.push_back(me);
        float arrival = total / kWalkSpeed + kDoorDelay * static_cast<float>(m_doors.closedDoorsOn(me, m_corners));
        float length = pathLength(back) + flatDistance(m_corners.back(), back.front());
        return clearLength(m_corners.back(), back, kWayCheck, arrival + kPickUpTime) >=
               std::min(length, kWayCheck) - kLengthSlack;
    }
    // Through a hinged door (out of a refuge, say) the way beyond it counts too. Getting through
    // the door takes a while, how long exactly is not known: the way beyond must be open for an
    // early and a late start.
    float toDoor = m_corners.empty() ? flatDistance(me, m_crossing->near)
                                     : pathLength(m_corners) + flatDistance(me, m_corners.front());
    if (!m_corners.empty() && clearLength(me, m_corners, kWayCheck) < std::min(toDoor, kWayCheck) - kLengthSlack)
        return false;
    float delay = toDoor / kWalkSpeed;
    if (fromRefuge) margin += kRefugeExitMargin;
    return wayIsOpen(m_crossing->far, m_beyond, margin, delay + kHingedEarliest) &&
           wayIsOpen(m_crossing->far, m_beyond, margin, delay + kRefugeTime);
}

bool RoutePlanner::reaches(Vec3 from, Vec3 to, std::vector<Vec3>& way) const {
    return m_nav->findPath(from, to, way) == NavPathStatus::Complete && !way.empty() &&
           glm::distance(way.back(), to) < kGoalReached;
}

std::optional<RoutePlanner::Route> RoutePlanner::routeFrom(Vec3 from, const std::vector<Vec3>& goals) const {
    Route route;
    for (const Vec3& g : goals)
        if (reaches(from, g, route.corners)) {
            route.goal = g;
            return route;
        }
    // Not on this side of the mesh: through one of the hinged doors, which the mesh does not cross.
    float best = 1e9f;
    std::vector<Vec3> toDoor, fromDoor;
    std::optional<Route> found;
    const std::vector<HingedDoor>& hinged = m_doors.hinged();
    for (const Vec3& g : goals) {
        for (size_t i = 0; i < hinged.size(); ++i) {
            const HingedDoor& h = hinged[i];
            if (!h.door || !onFloorOf(g, h.centre - vec3::up * kDoorCentreHeight)) continue;
            for (float side : {1.0f, -1.0f}) {
                Vec3 nearWant = h.centre + h.normal * (side * kHingedStandOff);
                Vec3 farWant = h.centre - h.normal * (side * kHingedStandOff);
                nearWant.y = farWant.y = h.centre.y - kDoorCentreHeight;
                auto nearP = m_nav->sampleNearest(nearWant, kCrossingSearch);
                auto farP = m_nav->sampleNearest(farWant, kCrossingSearch);
                if (!nearP || !farP) continue;
                if (!reaches(from, *nearP, toDoor) || !reaches(*farP, g, fromDoor)) continue;
                float length = pathLength(toDoor) + pathLength(fromDoor);
                if (length >= best) continue;
                best = length;
                // The way through runs on the door's middle line, clear of the swung panel.
                Vec3 nearLine = flatDistance(*nearP, nearWant) < kMeshPointReached
                                    ? Vec3(nearWant.x, nearP->y, nearWant.z)
                                    : *nearP;
                Vec3 farLine =
                    flatDistance(*farP, farWant) < kMeshPointReached ? Vec3(farWant.x, farP->y, farWant.z) : *farP;
                found = Route{toDoor, Crossing{i, nearLine, farLine}, fromDoor, g};
                found->corners.back() = nearLine;
            }
        }
        if (found) break;
    }
    return found;
}

void RoutePlanner::plan(Vec3 target, double now) {
    m_target = target;
    m_haveTarget = true;
    m_plannedAt = now;
    m_crossing.reset();
    const Vec3 me = m_body.feet();

    // Places on the mesh from which to walk into the target: under it, then around it (the mesh
    // also covers the tops of tables and cars, which no one walks up to), nearest first.
    std::vector<Vec3> goals;
    auto addGoal = [&](Vec3 want) {
        auto q = m_nav->sampleNearest(want, kGoalSearch);
        if (!q) return;
        for (const Vec3& g : goals)
            if (glm::distance(g, *q) < kGoalsApart) return;
        goals.push_back(*q);
    };
    addGoal(target);
    for (float radius : kGoalRings)
        for (int k = 0; k < kGoalsPerRing; ++k) {
            float angle = static_cast<float>(k) * kEighthTurn;
            addGoal(target + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius);
        }
    std::stable_sort(goals.begin(), goals.end(),
                     [&](Vec3 a, Vec3 b) { return flatDistance(a, target) < flatDistance(b, target); });
    if (goals.size() > kGoalsTried) goals.resize(kGoalsTried);
    if (goals.empty()) {
        m_goal = target;
        m_nav->findPath(me, target, m_corners);
        return;
    }
    if (auto route = routeFrom(me, goals)) {
        m_corners = std::move(route->corners);
        m_crossing = route->crossing;
        m_beyond = std::move(route->beyond);
        m_goal = route->goal;
        return;
    }
    std::vector<Vec3> way;
    if (!reaches(m_mainPoint, me, way)) {
        // In a room behind a hinged door, and the goal not just beyond it: out of the room first.
        const std::vector<HingedDoor>& hinged = m_doors.hinged();
        for (size_t i = 0; i < hinged.size(); ++i) {
            const HingedDoor& h = hinged[i];
            if (!h.refuge || !h.door || !reaches(me, h.inside, way)) continue;
            m_corners = way;
            m_crossing = Crossing{i, h.inside, h.outside};
            m_goal = goals.front();
            // The way on is the one that will be walked once out: to the goal, or to the next door.
            if (auto next = routeFrom(h.outside, goals))
                m_beyond = std::move(next->corners);
            else
                m_nav->findPath(h.outside, m_goal, m_beyond);
            return;
        }
    }
    m_goal = goals.front();
    m_nav->findPath(me, m_goal, m_corners);
}

float RoutePlanner::clearLength(Vec3 from, const std::vector<Vec3>& corners, float maxLength, float startDelay) const {
    // Each place of the way is checked at the time the player walks through it, a door on the way
    // costing the time to open it.
    const float step = kSightStep;
    Vec3 a = from;
    float walked = 0.0f, delay = startDelay;
    for (const Vec3& b : corners) {
        float len = glm::distance(a, b);
        for (float along = step - std::fmod(walked, step); along <= len; along += step) {
            float at = walked + along;
            if (at > maxLength) return maxLength;
            Vec3 p = a + (b - a) * (along / std::max(len, 1e-4f));
            float t = at / kWalkSpeed + delay;
            // He may come a little earlier than reckoned (he speeds up, cuts corners).
            if (m_lookout.seenWithin(m_body.pivotAt(p), t - kSightEarly, t + kSightLate))
                return std::max(0.0f, at - step);
        }
        delay += kDoorDelay * static_cast<float>(m_doors.closedDoorsOn(a, {b}));
        walked += len;
        a = b;
    }
    return walked;
}

bool RoutePlanner::wayIsOpen(Vec3 from, const std::vector<Vec3>& corners, float margin, float startDelay) const {
    // The way must be out of his sight as the player walks it, and the place it ends at for a
    // while after: time to turn round and get out again.
    float total = pathLength(corners) + (corners.empty() ? 0.0f : flatDistance(from, corners.front()));
    if (clearLength(from, corners, kWayCheck, startDelay) < std::min(total, kWayCheck) - kLengthSlack) return false;
    if (total > kWayCheck || corners.empty()) return true;
    float arrival =
        startDelay + total / kWalkSpeed + kDoorDelay * static_cast<float>(m_doors.closedDoorsOn(from, corners));
    return !m_lookout.seenWithin(m_body.pivotAt(corners.back()), arrival, arrival + kHideHorizon + margin);
}

} // namespace sneak::autopilot
