/*
 * Passes a body's settings, placement and pushes on to the physics simulation. Enabling registers
 * the body with the world service, and disabling or destroying it takes it out through the same
 * pointer. Setters store their value first, so one made while no world is attached stays in the
 * field, whereas velocities and forces are dropped unless the body has simulation state and is not
 * kinematic.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace sneak {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (m_world) m_world->removeBody(*this);
}

void Rigidbody::onEnable() {
    if (auto* world = engine().service<PhysicsWorld>()) world->addBody(*this);
}

void Rigidbody::onDisable() {
    if (m_world) m_world->removeBody(*this);
}

void Rigidbody::applySettings() {
    if (m_world) m_world->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    m_mass = mass;
    applySettings();
}
void Rigidbody::setKinematic(bool kinematic) {
    // An unchanged value returns early, so the world does not re-apply the body's settings for
    // nothing.
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    applySettings();
}
void Rigidbody::setUseGravity(bool use) {
    if (m_useGravity == use) return;
    m_useGravity = use;
    applySettings();
}
void Rigidbody::setFreezeRotation(bool freeze) {
    if (m_freezeRotation == freeze) return;
    m_freezeRotation = freeze;
    applySettings();
}

Vec3 Rigidbody::velocity() const { return m_state ? toVec3(m_state->body->getLinearVelocity()) : Vec3(0.0f); }

void Rigidbody::setVelocity(Vec3 velocity) {
    if (!m_state || m_isKinematic || !isFinite(velocity)) return;
    m_state->body->setLinearVelocity(toBt(velocity));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // velocity would have no effect on one.
    m_state->body->activate(true);
}

void Rigidbody::setAngularVelocity(Vec3 velocity) {
    if (!m_state || m_isKinematic || !isFinite(velocity)) return;
    m_state->body->setAngularVelocity(toBt(velocity));
    m_state->body->activate(true);
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setPosition(Vec3 position) {
    if (!isFinite(position)) return;
    // The transform goes first because placeBody reads the new pose from it.
    transform().setPosition(position);
    if (m_world) m_world->placeBody(*this);
}

void Rigidbody::setRotation(Quat rotation) {
    if (!isFinite(rotation)) return;
    transform().setRotation(glm::normalize(rotation));
    if (m_world) m_world->placeBody(*this);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (!m_state || m_isKinematic || !isFinite(force)) return;
    btRigidBody& body = *m_state->body;
    btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    // Scaling by mass cancels Bullet's division: at mass 4, an acceleration of 3 becomes a force
    // of 12, and 12 / 4 is 3 again.
    case ForceMode::Acceleration: body.applyCentralForce(f * btScalar(m_mass)); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f); break;
    }
    body.activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    if (!m_state || m_isKinematic || !isFinite(force) || !isFinite(point)) return;
    btRigidBody& body = *m_state->body;
    btVector3 f = toBt(force);
    // Bullet takes the lever arm from the centre of mass, not a world point: point x = 3 with the
    // centre at x = 1 gives 2. A zero arm adds no spin.
    btVector3 rel = toBt(point) - body.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: body.applyForce(f, rel); break;
    case ForceMode::Acceleration: body.applyForce(f * btScalar(m_mass), rel); break;
    case ForceMode::Impulse: body.applyImpulse(f, rel); break;
    // An impulse, unlike a plain velocity write, also changes the spin. At mass 4, a change of 2
    // becomes impulse 8, which moves the centre by 8 / 4 = 2.
    case ForceMode::VelocityChange: body.applyImpulse(f * btScalar(m_mass), rel); break;
    }
    body.activate(true);
}

} // namespace sneak
