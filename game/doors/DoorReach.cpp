#include "game/doors/DoorReach.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/doors/DoorControl.h"

#include <cmath>
#include <limits>

namespace sneak {

namespace {
/// The mouth of a doorway: this far in front of the door's middle, on the player's side, about
/// half the depth of a wall. [Units: m]
constexpr float kMouthDepth = 0.4f;
/// Heights of the sight line: above his pivot, and above the doorway's floor. [Units: m]
constexpr float kChestAbovePivot = 1.0f;
constexpr float kMouthAboveFloor = 1.0f;
} // namespace

void DoorReach::start() {
    m_physics = engine().service<PhysicsWorld>();
    m_doors.clear();
    for (const auto& object : engine().activeScene().objects())
        if (object)
            if (auto* door = object->getComponent<DoorControl>()) m_doors.emplace_back(door);
}

DoorControl* DoorReach::pick() const {
    const Transform& me = transform();
    const Vec3 at = me.position();
    Vec3 ahead = me.forward();
    ahead.y = 0.0f;
    const float aheadLength = glm::length(ahead);
    DoorControl* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<DoorControl>& ref : m_doors) {
        DoorControl* door = ref.get();
        if (!door || !door->isActiveAndEnabled()) continue;
        const Vec3 middle = door->transform().position();
        if (std::abs(middle.y - at.y) > StoreyTolerance) continue;
        const Vec3 toDoor{middle.x - at.x, 0.0f, middle.z - at.z};
        const float distance = glm::length(toDoor);
        if (distance > Reach || distance >= bestDistance) continue;
        // A doorway behind him is not the one he means, unless he stands in it.
        const bool inFront = aheadLength > 1e-4f && glm::dot(toDoor, ahead) > 0.0f;
        if (distance > InDoorway && !inFront) continue;
        if (!inSight(*door, at, middle)) continue;
        best = door;
        bestDistance = distance;
    }
    return best;
}

bool DoorReach::inSight(const DoorControl& door, Vec3 at, Vec3 middle) const {
    if (!m_physics) return true;
    Vec3 normal = door.transform().forward();
    normal.y = 0.0f;
    if (glm::dot(at - middle, normal) < 0.0f) normal = -normal;
    const Vec3 from = at + vec3::up * kChestAbovePivot;
    const Vec3 to = middle + normal * kMouthDepth + vec3::up * kMouthAboveFloor;
    const Vec3 line = to - from;
    const float length = glm::length(line);
    if (length < 1e-3f) return true;
    auto hit = m_physics->raycast(from, line / length, length, kDefaultRaycastMask, QueryTriggers::Ignore);
    // The door's own panel, shut across the mouth, is no obstacle to working it.
    return !hit || !hit->collider || hit->collider->transform().isChildOf(door.transform());
}

void DoorReach::update() {
    DoorControl* now = pick();
    if (now == m_door.get()) return;
    m_door.reset(now);
    if (m_listener) m_listener(now);
}

void DoorReach::registerType(TypeRegistry& registry) {
    registry.add<DoorReach>("DoorReach")
        .field("Reach", &DoorReach::Reach, Limit::above(0).in("m"))
        .field("InDoorway", &DoorReach::InDoorway, Limit::atLeast(0).in("m"))
        .field("StoreyTolerance", &DoorReach::StoreyTolerance);
}

} // namespace sneak
