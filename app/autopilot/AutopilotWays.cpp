// The autopilot's ways: planning on the navigation mesh (through hinged doors the mesh does not
// cross), timing each place of a way against the neighbour's round, walking it, and getting
// through animated and hinged doors as the player does.

#include "app/autopilot/Autopilot.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/doors/Door.h"
#include "game/doors/DoorControl.h"
#include "app/autopilot/AutopilotTuning.h"

#include <algorithm>
#include <cmath>

namespace sneak::autopilot {

using namespace tuning;

bool Autopilot::goTo(Vec3 target, bool straightIn, bool careful, double now) {
    Vec3 me = feet();
    m_roundTrip = straightIn;
    bool crossingUnderWay = m_crossing && m_crossing->started;
    if (!crossingUnderWay &&
        (!m_haveTarget || glm::distance(target, m_target) > 0.5f || now - m_plannedAt > kReplanInterval))
        plan(target, now);

    if (careful && m_lookout.attached() && m_lookout.chasing()) {
        flee(now);
        return false;
    }
    dropReached(m_corners, me);
    bool atGoal = m_corners.empty() && !m_crossing;
    // Whether to go on or to hide, decided a few times a second; not once through a door.
    if (careful && m_lookout.attached() && !atGoal && !crossingUnderWay) {
        if (now >= m_nextCheck) {
            m_nextCheck = now + kCheckInterval;
            bool wasHiding = m_hiding;
            // Once hiding, it takes a clearly open way to come out again.
            if (!wasHiding || now - m_hidingSince > kLeastHide) m_hiding = !wayAheadIsOpen(me, wasHiding ? 2.0f : 0.0f);
            if (m_hiding && !wasHiding) m_hidingSince = now;
            if (!m_hiding) {
                m_hideSpot.reset();
                m_refuge.reset();
            }
        }
        if (m_hiding) {
            hide(now, &m_corners);
            return false;
        }
    }
    if (m_corners.empty()) {
        if (m_crossing) {
            crossDoor(now);
            return false;
        }
        if (straightIn && flatDistance(me, target) > 0.2f) {
            if (m_straightInSince < 0.0) m_straightInSince = now;
            if (now - m_straightInSince < kStraightInTime) {
                move(target - me, false);
                return false;
            }
        }
        standStill();
        return true;
    }
    m_straightInSince = -1.0;
    walk(m_corners, careful && flatDistance(me, m_corners.front()) > 2.0f, now);
    return false;
}

bool Autopilot::wayAheadIsOpen(Vec3 me, float margin) const {
    if (!m_crossing) {
        if (!wayIsOpen(me, m_corners, margin)) return false;
        if (!m_roundTrip || m_corners.empty()) return true;
        // A pick-up at the end of a dead end is worth nothing if he walks into the way back:
        // the same way back must be open once the thing is taken.
        float total = pathLength(m_corners) + flatDistance(me, m_corners.front());
        if (total > kWayCheck) return true;
        std::vector<Vec3> back(m_corners.rbegin() + 1, m_corners.rend());
        back.push_back(me);
        float arrival = total / kWalkSpeed + kDoorDelay * static_cast<float>(closedDoorsOn(me, m_corners));
        float length = pathLength(back) + flatDistance(m_corners.back(), back.front());
        return clearLength(m_corners.back(), back, kWayCheck, arrival + 0.5f) >= std::min(length, kWayCheck) - 0.01f;
    }
    // Through a hinged door (out of a refuge, say) the way beyond it counts too. Getting through
    // the door takes a while, how long exactly is not known: the way beyond must be open for an
    // early and a late start.
    float toDoor = m_corners.empty() ? flatDistance(me, m_crossing->near)
                                     : pathLength(m_corners) + flatDistance(me, m_corners.front());
    if (!m_corners.empty() && clearLength(me, m_corners, kWayCheck) < std::min(toDoor, kWayCheck) - 0.01f) return false;
    float delay = toDoor / kWalkSpeed;
    if (m_refuge) margin += 2.0f;
    return wayIsOpen(m_crossing->far, m_beyond, margin, delay + 1.0f) &&
           wayIsOpen(m_crossing->far, m_beyond, margin, delay + kRefugeTime);
}

bool Autopilot::walk(std::vector<Vec3>& corners, bool run, double now) {
    Vec3 me = feet();
    if (m_passing) {
        if (flatDistance(me, m_passing->exit) < kCornerReached || now > m_passing->until) {
            m_passing.reset();
        } else {
            move(m_passing->exit - me, false);
            return false;
        }
    }
    dropReached(corners, me);
    if (corners.empty()) return true;
    if (AnimatedDoor* door = doorInTheWay(me, corners)) {
        passDoor(*door, now);
        return false;
    }
    move(corners.front() - me, run);
    return false;
}

void Autopilot::dropReached(std::vector<Vec3>& corners, Vec3 from) const {
    while (!corners.empty() && flatDistance(from, corners.front()) < kCornerReached &&
           std::abs(from.y - corners.front().y) < 1.2f)
        corners.erase(corners.begin());
}

int Autopilot::closedDoorsOn(Vec3 from, const std::vector<Vec3>& corners) const {
    int count = 0;
    for (const AnimatedDoor& d : m_animatedDoors) {
        if (!d.control || d.control->IsOpen || !onFloorOf(from, d.centre)) continue;
        Vec3 a = from;
        for (const Vec3& b : corners) {
            float sa = glm::dot(flat(a - d.centre), d.normal), sb = glm::dot(flat(b - d.centre), d.normal);
            if (sa * sb < 0.0f) {
                Vec3 cross = a + (b - a) * (sa / (sa - sb));
                if (flatDistance(cross, d.centre) < 1.0f) {
                    ++count;
                    break;
                }
            }
            a = b;
        }
    }
    return count;
}

bool Autopilot::reaches(Vec3 from, Vec3 to, std::vector<Vec3>& way) const {
    return m_nav->findPath(from, to, way) == NavPathStatus::Complete && !way.empty() &&
           glm::distance(way.back(), to) < 0.5f;
}

std::optional<Autopilot::Route> Autopilot::routeFrom(Vec3 from, const std::vector<Vec3>& goals) const {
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
    for (const Vec3& g : goals) {
        for (size_t i = 0; i < m_hingedDoors.size(); ++i) {
            const HingedDoor& h = m_hingedDoors[i];
            if (!h.door || !onFloorOf(g, h.centre - vec3::up * 1.05f)) continue;
            for (float side : {1.0f, -1.0f}) {
                Vec3 nearWant = h.centre + h.normal * (side * kHingedStandOff);
                Vec3 farWant = h.centre - h.normal * (side * kHingedStandOff);
                nearWant.y = farWant.y = h.centre.y - 1.05f;
                auto nearP = m_nav->sampleNearest(nearWant, Vec3(0.6f, 1.0f, 0.6f));
                auto farP = m_nav->sampleNearest(farWant, Vec3(0.6f, 1.0f, 0.6f));
                if (!nearP || !farP) continue;
                if (!reaches(from, *nearP, toDoor) || !reaches(*farP, g, fromDoor)) continue;
                float length = pathLength(toDoor) + pathLength(fromDoor);
                if (length >= best) continue;
                best = length;
                // The way through runs on the door's middle line, clear of the swung panel.
                Vec3 nearLine = flatDistance(*nearP, nearWant) < 0.3f ? Vec3(nearWant.x, nearP->y, nearWant.z) : *nearP;
                Vec3 farLine = flatDistance(*farP, farWant) < 0.3f ? Vec3(farWant.x, farP->y, farWant.z) : *farP;
                found = Route{toDoor, Crossing{i, nearLine, farLine}, fromDoor, g};
                found->corners.back() = nearLine;
            }
        }
        if (found) break;
    }
    return found;
}

void Autopilot::plan(Vec3 target, double now) {
    m_target = target;
    m_haveTarget = true;
    m_plannedAt = now;
    m_crossing.reset();
    const Vec3 me = feet();

    // Places on the mesh from which to walk into the target: under it, then around it (the mesh
    // also covers the tops of tables and cars, which no one walks up to), nearest first.
    std::vector<Vec3> goals;
    auto addGoal = [&](Vec3 want) {
        auto q = m_nav->sampleNearest(want, Vec3(0.7f, 1.0f, 0.7f));
        if (!q) return;
        for (const Vec3& g : goals)
            if (glm::distance(g, *q) < 0.2f) return;
        goals.push_back(*q);
    };
    addGoal(target);
    for (float radius : {0.9f, 1.5f, 2.2f, 3.0f})
        for (int k = 0; k < 8; ++k) {
            float angle = static_cast<float>(k) * 0.785398f;
            addGoal(target + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius);
        }
    std::stable_sort(goals.begin(), goals.end(),
                     [&](Vec3 a, Vec3 b) { return flatDistance(a, target) < flatDistance(b, target); });
    if (goals.size() > 8) goals.resize(8);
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
        for (size_t i = 0; i < m_hingedDoors.size(); ++i) {
            const HingedDoor& h = m_hingedDoors[i];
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

float Autopilot::pathLength(const std::vector<Vec3>& corners) const {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

float Autopilot::clearLength(Vec3 from, const std::vector<Vec3>& corners, float maxLength, float startDelay) const {
    // Each place of the way is checked at the time the player walks through it, a door on the way
    // costing the time to open it.
    const float step = 0.75f;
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
            if (m_lookout.seenWithin(pivotAt(p), t - 0.75f, t + 1.5f)) return std::max(0.0f, at - step);
        }
        delay += kDoorDelay * static_cast<float>(closedDoorsOn(a, {b}));
        walked += len;
        a = b;
    }
    return walked;
}

bool Autopilot::wayIsOpen(Vec3 from, const std::vector<Vec3>& corners, float margin, float startDelay) const {
    // The way must be out of his sight as the player walks it, and the place it ends at for a
    // while after: time to turn round and get out again.
    float total = pathLength(corners) + (corners.empty() ? 0.0f : flatDistance(from, corners.front()));
    if (clearLength(from, corners, kWayCheck, startDelay) < std::min(total, kWayCheck) - 0.01f) return false;
    if (total > kWayCheck || corners.empty()) return true;
    float arrival = startDelay + total / kWalkSpeed + kDoorDelay * static_cast<float>(closedDoorsOn(from, corners));
    return !m_lookout.seenWithin(pivotAt(corners.back()), arrival, arrival + kHideHorizon + margin);
}

Autopilot::AnimatedDoor* Autopilot::doorInTheWay(Vec3 from, const std::vector<Vec3>& corners) {
    // The way ahead: the next corners, a few metres of them.
    std::vector<Vec3> way{from};
    float length = 0.0f;
    for (const Vec3& c : corners) {
        length += flatDistance(way.back(), c);
        way.push_back(c);
        if (length > kLookAhead) break;
    }
    for (AnimatedDoor& d : m_animatedDoors) {
        if (!d.control || !onFloorOf(from, d.centre)) continue;
        float along = glm::dot(flat(from - d.centre), d.normal);
        if (std::abs(along) < 0.3f || std::abs(along) > kDoorStandOff + 0.25f) continue;
        for (size_t i = 1; i < way.size(); ++i) {
            float a = glm::dot(flat(way[i - 1] - d.centre), d.normal);
            float b = glm::dot(flat(way[i] - d.centre), d.normal);
            if (a * b > 0.0f || std::abs(a - b) < 1e-4f) continue;
            Vec3 cross = way[i - 1] + (way[i] - way[i - 1]) * (a / (a - b));
            if (flatDistance(cross, d.centre) < 1.0f) return &d;
        }
    }
    return nullptr;
}

void Autopilot::passDoor(AnimatedDoor& door, double now) {
    // Through a doorway along its middle line: the open panel lies along one side of it.
    Vec3 me = feet();
    float along = glm::dot(flat(me - door.centre), door.normal);
    float side = along < 0.0f ? -1.0f : 1.0f;
    Vec3 across = glm::cross(vec3::up, door.normal);
    float lateral = glm::dot(flat(me - door.centre), across);
    Vec3 standAt = door.centre + door.normal * (side * kDoorStandOff);
    standAt.y = me.y;
    if (std::abs(lateral) > 0.15f || std::abs(along) > kDoorStandOff + 0.1f) {
        move(standAt - me, false, door.centre - me);
        return;
    }
    bool open = door.control->IsOpen && door.openSince >= 0.0 && now - door.openSince >= kDoorOpenTime;
    if (!open) {
        standStill(door.centre - me);
        if (!door.control->IsOpen && shown(m_doorButton) && now - m_lastDoorPress > 1.5) {
            if (m_driver.tap(m_doorButton.get())) m_lastDoorPress = now;
        }
        return;
    }
    Vec3 exit = door.centre - door.normal * (side * 1.0f);
    exit.y = me.y;
    m_passing = Passing{exit, now + 2.5};
    move(exit - me, false);
}

bool Autopilot::doorwayShut(const HingedDoor& h) const {
    // A ray along the door's middle line, through its plane.
    Vec3 from = h.centre + h.normal * 0.9f;
    auto hit = m_physics->raycast(from, -h.normal, 1.8f);
    return hit && hit->collider && &hit->collider->gameObject() == h.object.get();
}

void Autopilot::pushDoor(const HingedDoor& h, Vec3 standAt, double now) {
    Vec3 me = feet();
    // The crosshair goes on the panel, wherever it has swung to.
    Vec3 look = h.object->transform().position() - me;
    if (flatDistance(me, standAt) > 0.15f) {
        move(standAt - me, false, look);
        return;
    }
    standStill(look);
    // The door key is held for one frame while the crosshair rests on the door.
    if (!h.door->Running && std::abs(m_driver.yawTo(look)) < 4.0f && now - m_lastKeyPress > 0.5) {
        m_driver.pressKey("e");
        m_lastKeyPress = now;
    }
}

bool Autopilot::crossDoor(double now) {
    Crossing& c = *m_crossing;
    HingedDoor& h = m_hingedDoors[c.door];
    Vec3 me = feet();
    if (!h.door || !h.object) {
        m_crossing.reset();
        m_haveTarget = false;
        return false;
    }
    if (h.door->Running) {
        standStill(h.centre - me);
        return false;
    }
    float side = glm::dot(flat(c.near - h.centre), h.normal) >= 0.0f ? 1.0f : -1.0f;
    float beyond = glm::dot(flat(me - h.centre), h.normal) * side;
    if (doorwayShut(h) && beyond > 0.2f) {
        if (flatDistance(me, c.near) <= 0.15f) c.started = true;
        pushDoor(h, c.near, now);
        return false;
    }
    c.started = true;
    if (flatDistance(me, c.far) < kCornerReached) {
        m_crossing.reset();
        m_haveTarget = false;
        return true;
    }
    move(c.far - me, false);
    return false;
}

} // namespace sneak::autopilot
