// The fixed step: colliders and bodies follow their transforms, the simulation runs, bodies
// write their poses back and the trigger volumes report.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/QueryIndex.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

bool sameVec(Vec3 a, Vec3 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f))); }

bool nearlySame(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-12)) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > btScalar(1.0 - 1e-10);
}

} // namespace

void PhysicsWorld::wakeBodiesNear(Vec3 min, Vec3 max) {
    if (m_bodies.empty()) return;
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() == static_cast<int>(ProxyTag::Body) && !object->isStaticOrKinematicObject())
                object->activate(true);
            return true;
        }
    } waker;
    btVector3 pad(0.05f, 0.05f, 0.05f);
    m_broadphase->aabbTest(toBt(min) - pad, toBt(max) + pad, waker);
}

void PhysicsWorld::syncBodies() {
    for (Rigidbody* rb : m_bodies)
        if (rb->transform().changeStamp() != rb->m_state->stamp) placeBody(*rb);
}

void PhysicsWorld::placeBody(Rigidbody& body) {
    if (body.m_world != this || !body.m_state) return;
    Rigidbody* rb = &body;
    {
        BodyState& bs = *rb->m_state;
        const Transform& t = rb->transform();
        bs.stamp = t.changeStamp();
        btTransform pose = objectPose(t);
        bs.motion->setWorldTransform(pose);
        if (!rb->m_isKinematic) {
            // Moved by game code: the body jumps there and keeps its velocity.
            bs.body->setWorldTransform(pose);
            bs.body->setInterpolationWorldTransform(pose);
            bs.body->activate(true);
            m_world->updateSingleAabb(bs.body.get());
        }
    }
}

void PhysicsWorld::placeCollider(Collider& c) {
    ColliderState& s = *c.m_state;
    s.stamp = c.transform().changeStamp();
    btVector3 oldMin = s.world.aabbMin, oldMax = s.world.aabbMax;
    updateWorldShape(c);
    // The index keeps the box it was built with: a collider whose box changed leaves it.
    if (s.indexSlot >= 0 && (s.world.aabbMin != oldMin || s.world.aabbMax != oldMax)) m_queryIndex->unindex(c);
    if (s.object) {
        s.object->setWorldTransform(s.world.pose);
        // Without bodies nothing in Bullet reads the entry (the queries have their own index):
        // it is brought up to date when a body comes or a query asks Bullet's broadphase.
        if (m_bodies.empty() || !s.inBullet)
            markProxyStale(c);
        else
            m_world->updateSingleAabb(s.object.get());
        // Bodies resting on or against a moved static collider must notice it.
        if (!c.m_isTrigger && motionOf(c) == Motion::Static) {
            wakeBodiesNear(toVec3(oldMin), toVec3(oldMax));
            wakeBodiesNear(toVec3(s.world.aabbMin), toVec3(s.world.aabbMax));
        }
    } else if (s.body && s.body->m_state) {
        BodyState& bs = *s.body->m_state;
        btTransform local = objectPose(s.body->transform()).inverse() * s.world.pose;
        if (!nearlySame(local, s.localToBody)) {
            s.localToBody = local;
            auto& list = bs.colliders;
            auto it = std::find(list.begin(), list.end(), &c);
            if (it != list.end() && !list.empty() && bs.shape->isCompound()) {
                auto* compound = static_cast<btCompoundShape*>(bs.shape.get());
                compound->updateChildTransform(static_cast<int>(it - list.begin()), local, true);
                m_world->updateSingleAabb(bs.body.get());
            }
        }
    }
}

void PhysicsWorld::syncCollider(Collider& c) {
    ColliderState& s = *c.m_state;
    const Transform& t = c.transform();
    if (t.changeStamp() == s.stamp) return;
    if (!sameVec(t.lossyScale(), s.scale)) {
        colliderChanged(c);
        return;
    }
    placeCollider(c);
}

void PhysicsWorld::syncColliders() {
    // Only the transforms that told of a change since the last look. Index loops: a list may grow
    // while it is read (a change handled here moves nothing, but the lists stay safe to re-read).
    auto& moved = m_moved->moved;
    for (size_t k = 0; k < moved.size(); ++k) {
        Transform& t = *moved[k];
        t.rewatch();
        GameObject& object = t.gameObject();
        for (size_t i = 0; i < object.components().size(); ++i) {
            auto* c = dynamic_cast<Collider*>(object.components()[i].get());
            if (c && c->m_world == this && c->m_state) syncCollider(*c);
        }
    }
    moved.clear();
}

void PhysicsWorld::syncTransforms() {
    syncBodies();
    syncColliders();
}

void PhysicsWorld::writeBackBodies() {
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_isKinematic) continue;
        BodyState& bs = *rb->m_state;
        btRigidBody& body = *bs.body;
        if (!body.isActive()) continue;
        const btTransform& pose = body.getWorldTransform();
        Vec3 p = toVec3(pose.getOrigin());
        Quat q = toQuat(pose.getRotation());
        Transform& t = rb->transform();
        if (!isFinite(p) || !isFinite(q)) {
            // A blown-up body goes back to where its transform last was, at rest.
            logWarning("{}: the rigid body's simulation broke down; it was put back at rest", rb->gameObject().path());
            btTransform back = objectPose(t);
            body.setWorldTransform(back);
            body.setInterpolationWorldTransform(back);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        t.setPositionAndRotation(p, glm::normalize(q));
        bs.stamp = t.changeStamp();
    }
}

void PhysicsWorld::fixedStep(float fixedDt) {
    syncTransforms();
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_isKinematic) continue;
        btRigidBody& body = *rb->m_state->body;
        if (!body.isActive()) continue;
        if (rb->m_drag > 0) body.setLinearVelocity(body.getLinearVelocity() * (1 / (1 + rb->m_drag * fixedDt)));
        if (rb->m_angularDrag > 0)
            body.setAngularVelocity(body.getAngularVelocity() * (1 / (1 + rb->m_angularDrag * fixedDt)));
    }
    if (!m_bodies.empty()) {
        // Nothing to simulate without bodies: Bullet's step would only walk every static
        // collider a few times, and the queries do not use its broadphase.
        syncBroadphase();
        if (fixedDt > 0) m_world->stepSimulation(fixedDt, 0, fixedDt);
        writeBackBodies();
        syncColliders();
    }
    m_triggers->update();
}

} // namespace sneak
