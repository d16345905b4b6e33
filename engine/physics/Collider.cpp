/*
 * Passes a collider's lifetime and changes on to the PhysicsWorld that holds it, and reads back
 * what that world recorded. Enabling hands the collider to the world, which sets m_world and
 * m_state; disabling or destroying it goes through removeCollider, which clears both. Until then
 * setters just store their value, and the readers give null, a zero box or false.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace sneak {

Collider::Collider(Kind kind) : m_kind(kind) {}

Collider::~Collider() {
    if (m_world) m_world->removeCollider(*this);
}

void Collider::onEnable() {
    if (auto* world = engine().service<PhysicsWorld>()) world->addCollider(*this);
}

void Collider::onDisable() {
    if (m_world) m_world->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    // Solid and trigger colliders join the world differently (compound child or own entry, other
    // group and mask), so the collider is taken out and attached again.
    if (m_world) m_world->colliderChanged(*this);
}

void Collider::setCenter(Vec3 center) {
    m_center = center;
    // The centre shifts the pose but not the size, so the shape need not be rebuilt.
    if (m_world) m_world->placeCollider(*this);
}

void Collider::shapeChanged() {
    if (m_world) m_world->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return m_state ? m_state->body : nullptr; }

void Collider::worldBounds(Vec3& min, Vec3& max) const {
    if (!m_state) {
        min = max = Vec3(0.0f);
        return;
    }
    min = toVec3(m_state->world.aabbMin);
    max = toVec3(m_state->world.aabbMax);
}

bool Collider::placement(Placement& out) const {
    if (!m_state) return false;
    const WorldShape& w = m_state->world;
    out.center = toVec3(w.pose.getOrigin());
    out.rotation = toQuat(w.pose.getRotation());
    out.halfExtents = toVec3(w.halfExtents);
    out.radius = static_cast<float>(w.radius);
    out.halfSegment = static_cast<float>(w.halfSegment);
    out.axis = w.axis;
    return true;
}

Rigidbody* ControllerColliderHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject& ControllerColliderHit::gameObject() const { return collider->gameObject(); }
Transform& ControllerColliderHit::transform() const { return collider->transform(); }

} // namespace sneak
