/*
 * Walks the player along a way of corners and gets him through animated and hinged doors, one
 * frame's movement at a time. For each frame, walk() drops the corners reached and steers to the
 * next, unless a doorway being passed or an animated door just ahead takes the frame over. Hinged
 * doors are left to cross(), which pushes the door and walks to its far side. The passage under
 * way and the times of the last presses carry over between frames. The door lists must be filled
 * before findRefuges() runs, and watchOpenings() must keep running, since passDoor() waits on the
 * times it stamps.
 */
#include "app/autopilot/DoorPassage.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/doors/Door.h"
#include "game/doors/DoorControl.h"
#include "app/autopilot/AutopilotTuning.h"

#include <cmath>

namespace sneak::autopilot {

using namespace tuning;

void dropReached(std::vector<Vec3>& corners, Vec3 from) {
    // Stops at the first corner not yet reached, so later ones stay even if close. The height test
    // keeps a corner on the stairs overhead: 0.1 m away on the plan but 2.5 m up, it is not
    // dropped.
    while (!corners.empty() && flatDistance(from, corners.front()) < kCornerReached &&
           std::abs(from.y - corners.front().y) < kCornerStoreyGap)
        corners.erase(corners.begin());
}

float pathLength(const std::vector<Vec3>& corners) {
    // Counts from the first corner, so the stretch from the player to it is not included; an empty
    // way or a single corner gives 0.
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

void DoorPassage::clear() {
    m_animated.clear();
    m_hinged.clear();
    m_passing.reset();
    // Far enough in the past that the first press is not held back, even at time 0.
    m_lastDoorPress = -10.0;
    m_lastKeyPress = -10.0;
}

void DoorPassage::attach(PhysicsWorld& physics, Ref<GameObject> doorButton) {
    m_physics = &physics;
    m_doorButton = doorButton;
}

void DoorPassage::findRefuges(NavMeshSystem& nav, Vec3 start) {
    // Hinged doors with one side off the mesh the player walks: rooms the neighbour never enters.
    std::vector<Vec3> way;
    for (HingedDoor& h : m_hinged) {
        Vec3 floor = h.centre - vec3::up * kDoorCentreHeight;
        auto a = nav.sampleNearest(floor + h.normal * kHingedStandOff, kDoorSideSearch);
        auto b = nav.sampleNearest(floor - h.normal * kHingedStandOff, kDoorSideSearch);
        if (!a || !b) continue;
        auto reaches = [&](Vec3 to) {
            return nav.findPath(start, to, way) == NavPathStatus::Complete && !way.empty() &&
                   glm::distance(way.back(), to) < kMeshPointReached;
        };
        // Both sides are tested from the same start. If both or neither can be reached, the door
        // closes off no separate room and is no refuge.
        bool ra = reaches(*a), rb = reaches(*b);
        if (ra == rb) continue;
        h.refuge = true;
        // On the door's middle line, clear of the swung panel.
        h.outside = (ra ? floor + h.normal * kHingedStandOff : floor - h.normal * kHingedStandOff);
        h.inside = (ra ? floor - h.normal * kHingedStandOff : floor + h.normal * kHingedStandOff);
        // The middle line gives x and z, the mesh point found on that side gives the height.
        h.outside.y = (ra ? a : b)->y;
        h.inside.y = (ra ? b : a)->y;
    }
}

void DoorPassage::watchOpenings(double now) {
    for (AnimatedDoor& d : m_animated) {
        bool open = d.control && d.control->IsOpen;
        // Keeps the time the door was first seen open; -1 means not open, so each new opening is
        // timed afresh.
        if (!open)
            d.openSince = -1.0;
        else if (d.openSince < 0.0)
            d.openSince = now;
    }
}

bool DoorPassage::walk(std::vector<Vec3>& corners, bool run, double now) {
    Vec3 me = m_body.feet();
    // A passage under way comes before the corners, which could pull the player off the middle
    // line into the panel. The time limit ends it if he gets held up.
    if (m_passing) {
        if (flatDistance(me, m_passing->exit) < kCornerReached || now > m_passing->until) {
            m_passing.reset();
        } else {
            m_body.move(m_passing->exit - me, false);
            return false;
        }
    }
    dropReached(corners, me);
    // True means the way is used up; the body has been given no order for this frame.
    if (corners.empty()) return true;
    if (AnimatedDoor* door = doorInTheWay(me, corners)) {
        passDoor(*door, now);
        return false;
    }
    m_body.move(corners.front() - me, run);
    return false;
}

int DoorPassage::closedDoorsOn(Vec3 from, const std::vector<Vec3>& corners) const {
    int count = 0;
    for (const AnimatedDoor& d : m_animated) {
        if (!d.control || d.control->IsOpen || !onFloorOf(from, d.centre)) continue;
        Vec3 a = from;
        for (const Vec3& b : corners) {
            float sa = glm::dot(flat(a - d.centre), d.normal), sb = glm::dot(flat(b - d.centre), d.normal);
            // Opposite signs mean this leg crosses the door's plane. With sa = 2 and sb = -1 the
            // crossing lies 2/3 along the leg.
            if (sa * sb < 0.0f) {
                Vec3 cross = a + (b - a) * (sa / (sa - sb));
                if (flatDistance(cross, d.centre) < kDoorwayHalfWidth) {
                    ++count;
                    break;
                }
            }
            a = b;
        }
    }
    return count;
}

AnimatedDoor* DoorPassage::doorInTheWay(Vec3 from, const std::vector<Vec3>& corners) {
    // The way ahead: the next corners, a few metres of them.
    std::vector<Vec3> way{from};
    float length = 0.0f;
    for (const Vec3& c : corners) {
        length += flatDistance(way.back(), c);
        way.push_back(c);
        if (length > kLookAhead) break;
    }
    for (AnimatedDoor& d : m_animated) {
        if (!d.control || !onFloorOf(from, d.centre)) continue;
        float along = glm::dot(flat(from - d.centre), d.normal);
        // Only a band of 0.3 to 1.6 m from the plane counts.
        if (std::abs(along) < kDoorNearestStop || std::abs(along) > kDoorStandOff + kDoorFarthestStop) continue;
        for (size_t i = 1; i < way.size(); ++i) {
            float a = glm::dot(flat(way[i - 1] - d.centre), d.normal);
            float b = glm::dot(flat(way[i] - d.centre), d.normal);
            // Skips legs that stay on one side, and those almost parallel to the plane, which
            // would divide by nearly zero.
            if (a * b > 0.0f || std::abs(a - b) < 1e-4f) continue;
            Vec3 cross = way[i - 1] + (way[i] - way[i - 1]) * (a / (a - b));
            if (flatDistance(cross, d.centre) < kDoorwayHalfWidth) return &d;
        }
    }
    return nullptr;
}

void DoorPassage::passDoor(AnimatedDoor& door, double now) {
    // Through a doorway along its middle line: the open panel lies along one side of it.
    Vec3 me = m_body.feet();
    float along = glm::dot(flat(me - door.centre), door.normal);
    float side = along < 0.0f ? -1.0f : 1.0f;
    Vec3 across = glm::cross(vec3::up, door.normal);
    float lateral = glm::dot(flat(me - door.centre), across);
    Vec3 standAt = door.centre + door.normal * (side * kDoorStandOff);
    standAt.y = me.y;
    if (std::abs(lateral) > kLinedUp || std::abs(along) > kDoorStandOff + kDoorStandSlack) {
        m_body.move(standAt - me, false, door.centre - me);
        return;
    }
    // The door reports open before its panel is out of the way, so the player waits 1.1 s from the
    // stamped opening.
    bool open = door.control->IsOpen && door.openSince >= 0.0 && now - door.openSince >= kDoorOpenTime;
    if (!open) {
        m_body.standStill(door.centre - me);
        if (!door.control->IsOpen && shown(m_doorButton) && now - m_lastDoorPress > kDoorPressInterval) {
            // Only a tap that succeeds starts the wait; a failed one is tried again next frame.
            if (m_driver.tap(m_doorButton.get())) m_lastDoorPress = now;
        }
        return;
    }
    Vec3 exit = door.centre - door.normal * (side * kDoorExitBeyond);
    exit.y = me.y;
    m_passing = Passing{exit, now + kDoorPassTime};
    m_body.move(exit - me, false);
}

bool DoorPassage::doorwayShut(const HingedDoor& h) const {
    // A ray along the door's middle line, through its plane.
    Vec3 from = h.centre + h.normal * kDoorwayRayStart;
    auto hit = m_physics->raycast(from, -h.normal, 2.0f * kDoorwayRayStart);
    return hit && hit->collider && &hit->collider->gameObject() == h.object.get();
}

void DoorPassage::pushDoor(const HingedDoor& h, Vec3 standAt, double now) {
    Vec3 me = m_body.feet();
    // The crosshair goes on the panel, wherever it has swung to.
    Vec3 look = h.object->transform().position() - me;
    if (flatDistance(me, standAt) > kLinedUp) {
        m_body.move(standAt - me, false, look);
        return;
    }
    m_body.standStill(look);
    // The door key is held for one frame while the crosshair rests on the door.
    if (!h.door->Running && std::abs(m_driver.yawTo(look)) < kDoorAimed && now - m_lastKeyPress > kDoorKeyInterval) {
        m_driver.pressKey("e");
        m_lastKeyPress = now;
    }
}

// Returns true while the crossing still needs frames, false when the far side is reached or the
// door is gone.
bool DoorPassage::cross(Crossing& c, double now) {
    HingedDoor& h = m_hinged[c.door];
    Vec3 me = m_body.feet();
    if (!h.door || !h.object) return false;
    if (h.door->Running) {
        m_body.standStill(h.centre - me);
        return true;
    }
    float side = glm::dot(flat(c.near - h.centre), h.normal) >= 0.0f ? 1.0f : -1.0f;
    // Positive on the near side, whichever way the normal points: with near at -1.4 m, side is -1
    // and feet there give 1.4.
    float beyond = glm::dot(flat(me - h.centre), h.normal) * side;
    // Once within 0.2 m of the plane or past it, the player keeps going even if the ray finds the
    // panel.
    if (doorwayShut(h) && beyond > kStillBeforeDoor) {
        if (flatDistance(me, c.near) <= kLinedUp) c.started = true;
        pushDoor(h, c.near, now);
        return true;
    }
    c.started = true;
    if (flatDistance(me, c.far) < kCornerReached) return false;
    m_body.move(c.far - me, false);
    return true;
}

} // namespace sneak::autopilot
