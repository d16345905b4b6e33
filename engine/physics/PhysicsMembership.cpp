// Who is in the physics world and as what: colliders, their shapes and broadphase entries,
// rigid bodies and their compound shapes, and how each collider moves.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/QueryIndex.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

// Broadphase groups: static and kinematic entries pair only with simulated bodies; triggers pair
// with nothing (the trigger tracker finds its own overlaps).
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupCharacter = btBroadphaseProxy::CharacterFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;

/// Largest margin Bullet keeps inside a box: rounds its edges by this much. [Units: m]
constexpr btScalar kBoxMargin = btScalar(0.04);
// Bullet's broadphase tree multiplies box sizes; on extents near 1e13 m the products overflow and
// the tree corrupts memory. A typo in scene data (a size, a scale, a position) can get there, so
// shapes are held to 100 km across and placed within 1000 km of the origin (kWorldLimit): far
// out of any level.
constexpr btScalar kMaxHalfExtent = btScalar(1e5);

} // namespace

// Walks from the object to the root and returns the nearest body registered here. A body whose
// m_state is null is passed over, which is how removeBody hides the body that is leaving.
Rigidbody* PhysicsWorld::bodyAbove(GameObject& object, Rigidbody* except) const {
    for (GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb != except && rb->m_world == this && rb->m_state)
                return rb;
    return nullptr;
}

// Makes the Bullet shape and the scaled sizes of s.world. It must run before updateWorldShape,
// which reads s.shape and s.scale, and while nothing in Bullet still uses the old shape, because
// the assignment frees it.
void PhysicsWorld::buildShape(Collider& c) {
    ColliderState& s = *c.m_state;
    const Collider::ShapeSize size = c.shapeSize();
    const Vec3 scale = glm::abs(c.transform().lossyScale());
    // Sizes use the absolute scale, but the signed one is kept: updateWorldShape multiplies the
    // centre by it, so a mirrored object mirrors the offset too.
    s.scale = c.transform().lossyScale();
    WorldShape& w = s.world;
    w.kind = c.kind();
    bool clamped = false;
    auto limit = [&clamped](btScalar v) {
        // Written as a negation so that NaN, which fails the comparison, is cut to the limit as
        // well.
        if (!(v <= kMaxHalfExtent)) {
            clamped = true;
            return kMaxHalfExtent;
        }
        return v;
    };
    switch (c.kind()) {
    case Collider::Kind::Box: {
        btVector3 half = toBt(size.halfExtents * scale);
        // A zero size or scale still gives a shape 0.1 mm in half extent.
        half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
        half = btVector3(limit(half.x()), limit(half.y()), limit(half.z()));
        auto box = std::make_unique<btBoxShape>(half);
        // The margin may take at most half of the thinnest half extent: 0.02 m gives a margin of
        // 0.01, and from 0.08 m up it stays at 0.04.
        box->setMargin(btMin(kBoxMargin, half.minAxis() == 0 ? half.x() * 0.5f : half[half.minAxis()] * 0.5f));
        w.halfExtents = half;
        s.shape = std::move(box);
        break;
    }
    case Collider::Kind::Sphere: {
        // A sphere cannot stretch, so the largest scale wins: radius 0.5 under scale (1, 2, 1)
        // becomes 1.
        btScalar r = limit(btMax(btScalar(size.radius * std::max({scale.x, scale.y, scale.z})), btScalar(1e-4)));
        w.radius = r;
        s.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case Collider::Kind::Capsule: {
        const int axis = std::clamp(size.axis, 0, 2);
        const float across = axis == 0   ? std::max(scale.y, scale.z)
                             : axis == 1 ? std::max(scale.x, scale.z)
                                         : std::max(scale.x, scale.y);
        btScalar r = limit(btMax(btScalar(size.radius * across), btScalar(1e-4)));
        // The segment joins the cap centres, so both caps come off the height. Height 2 and radius
        // 0.5 at scale 1 give 2 * (1 - 0.5) = 1; height 0.8 would give a negative length, is held
        // at 0 and makes a ball.
        btScalar segment = 2 * limit(btMax(btScalar(size.height * scale[axis]) * btScalar(0.5) - r, btScalar(0)));
        w.radius = r;
        w.halfSegment = segment * btScalar(0.5);
        w.axis = axis;
        if (axis == 0)
            s.shape = std::make_unique<btCapsuleShapeX>(r, segment);
        else if (axis == 1)
            s.shape = std::make_unique<btCapsuleShape>(r, segment);
        else
            s.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
        break;
    }
    }
    if (clamped)
        logWarning("{}: the collider is larger than {} m across; it is cut down to that size", c.gameObject().path(),
                   2 * kMaxHalfExtent);
}

// Places the shape from the transform and the scale of the last buildShape, then takes its bounds.
// With centre (0, 1, 0), scale 2 and an unrotated object at (5, 0, 0), the shape lands at (5, 2,
// 0).
void PhysicsWorld::updateWorldShape(Collider& c) {
    ColliderState& s = *c.m_state;
    const Transform& t = c.transform();
    Quat rotation = c.keepsUpright() ? identityQuat() : t.rotation();
    Vec3 origin = insideWorld(t.position() + rotation * (c.m_center * s.scale));
    s.world.pose = btTransform(toBt(rotation), toBt(origin));
    s.shape->getAabb(s.world.pose, s.world.aabbMin, s.world.aabbMax);
}

// Expects a collider that is in no world yet, since it replaces the state and appends to the list.
// The shape must be built before attach places it and hands it to Bullet.
void PhysicsWorld::addCollider(Collider& c) {
    ++m_membership;
    c.m_world = this;
    c.m_state = std::make_unique<ColliderState>();
    ColliderState& s = *c.m_state;
    s.serial = m_nextSerial++;
    s.listIndex = m_colliders.size();
    m_colliders.push_back(&c);
    buildShape(c);
    s.stamp = c.transform().changeStamp();
    if (c.transform().poseWatcher() != m_moved.get()) c.transform().setPoseWatcher(m_moved.get());
    // A controller turns colliders on and below its object into Motion::Character, so the motions
    // cached under the old epoch must be worked out again.
    if (dynamic_cast<CharacterController*>(&c)) ++m_motionEpoch;
    attach(c);
    if (c.m_isTrigger) m_triggers->addTrigger(c);
}

// A second call does nothing, because the first one clears m_world and m_state.
void PhysicsWorld::removeCollider(Collider& c) {
    if (c.m_world != this || !c.m_state) return;
    ++m_membership;
    if (c.m_isTrigger) m_triggers->removeTrigger(c);
    detach(c);
    // Reports run game code that may change the world: the collider is out of every list first.
    size_t index = c.m_state->listIndex;
    // The last collider fills the gap, so removal takes constant time but changes the list's
    // order. If c is the last one these lines write to c itself, so its state must still exist
    // here.
    m_colliders[index] = m_colliders.back();
    m_colliders[index]->m_state->listIndex = index;
    m_colliders.pop_back();
    unwatch(c);
    if (dynamic_cast<CharacterController*>(&c)) ++m_motionEpoch;
    m_triggers->forget(c, true);
    c.m_state.reset();
    c.m_world = nullptr;
}

// A transform has one watcher for all colliders on its object, so it stays while another of them
// is live in this world.
void PhysicsWorld::unwatch(Collider& c) {
    Transform& t = c.transform();
    if (t.poseWatcher() != m_moved.get()) return;
    for (const auto& component : c.gameObject().components()) {
        auto* other = dynamic_cast<Collider*>(component.get());
        if (other && other != &c && other->m_world == this && other->m_state) return;
    }
    t.setPoseWatcher(nullptr);
    auto& moved = m_moved->moved;
    // Drops queued moves as well, so that the list keeps no pointer to a transform that is no
    // longer watched.
    moved.erase(std::remove(moved.begin(), moved.end(), &t), moved.end());
}

// Keeps the collider's serial and list position and renews the rest. Detaching comes first because
// the Bullet object or the body's compound still points at the shape that buildShape replaces.
void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.m_world != this || !c.m_state) return;
    ++m_membership;
    detach(c);
    buildShape(c);
    c.m_state->stamp = c.transform().changeStamp();
    attach(c);
    if (c.m_isTrigger)
        m_triggers->addTrigger(c);
    else
        m_triggers->removeTrigger(c);
    // Pairs found with the old shape are found again, or leave, at the next step.
}

// Gives the collider one of two forms: a solid one under a body becomes a child of that body's
// compound shape, and any other gets a collision object of its own. A trigger under a body keeps
// its own object but still records the body, from which motionOf takes its motion.
void PhysicsWorld::attach(Collider& c) {
    ColliderState& s = *c.m_state;
    updateWorldShape(c);
    Rigidbody* body = bodyAbove(c.gameObject(), nullptr);
    s.body = body;
    m_queryIndex->add(c);
    if (body && !c.m_isTrigger) {
        body->m_state->colliders.push_back(&c);
        rebuildBody(*body);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    object->setWorldTransform(s.world.pose);
    object->setUserPointer(&c);
    object->setUserIndex(static_cast<int>(ProxyTag::Collider));
    int group = kGroupStatic;
    int mask = kGroupDynamic;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.m_isTrigger) {
        group = kGroupTrigger;
        mask = 0;
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else if (dynamic_cast<CharacterController*>(&c)) {
        // Bullet sees a controller as kinematic: it pushes simulated bodies but is not moved by
        // the solver. The mask stays at dynamic bodies.
        group = kGroupCharacter;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (body) {
        group = kGroupKinematic;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    object->setCollisionFlags(flags);
    // Placed by hand when it moves: Bullet need not refresh it every step.
    object->forceActivationState(ISLAND_SLEEPING);
    s.group = group;
    s.mask = mask;
    s.object = std::move(object);
    if (m_bodies.empty()) {
        // Nothing simulates: the entry joins Bullet's broadphase when something needs it
        // (syncBroadphase). A level of static boxes never pays for Bullet's tree.
        markProxyStale(c);
        return;
    }
    ensureBullet();
    m_world->addCollisionObject(s.object.get(), group, mask);
    s.inBullet = true;
    // A sleeping body would not notice a new obstacle beside it. Triggers block nothing, so they
    // wake nobody.
    if (!c.m_isTrigger) wakeBodiesNear(toVec3(s.world.aabbMin), toVec3(s.world.aabbMax));
}

// Undoes either form that attach made. The object leaves Bullet's world before it is destroyed,
// and a compound is rebuilt without this child, so afterwards the shape can be replaced or freed.
void PhysicsWorld::detach(Collider& c) {
    ColliderState& s = *c.m_state;
    m_queryIndex->remove(c);
    dropStaleProxy(c);
    if (s.object) {
        // Bodies resting on this collider must wake, or they would go on sleeping in the air.
        if (!c.m_isTrigger) wakeBodiesNear(toVec3(s.world.aabbMin), toVec3(s.world.aabbMax));
        if (s.inBullet) m_world->removeCollisionObject(s.object.get());
        s.inBullet = false;
        s.object.reset();
    } else if (s.body && s.body->m_state) {
        auto& list = s.body->m_state->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        rebuildBody(*s.body);
    }
    s.body = nullptr;
}

// Detaches and attaches the colliders of a subtree so that each looks up its body again. It stops
// at a child object with a live body of its own, since the colliders there belong to that body;
// `leaving` does not count as one.
void PhysicsWorld::reattachSubtree(GameObject& object, Rigidbody* leaving) {
    // Index loop: the component list does not change here, but stays cheap to re-read.
    for (size_t i = 0; i < object.components().size(); ++i) {
        auto* c = dynamic_cast<Collider*>(object.components()[i].get());
        if (!c || c->m_world != this || !c->m_state) continue;
        detach(*c);
        attach(*c);
    }
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        bool ownBody = false;
        for (const auto& comp : o.components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb != leaving && rb->m_state) ownBody = true;
        if (!ownBody) reattachSubtree(o, leaving);
    }
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    // Bullet simulates from now on: its broadphase entries must be where the colliders are.
    syncBroadphase();
    rb.m_world = this;
    rb.m_state = std::make_unique<BodyState>();
    BodyState& bs = *rb.m_state;
    bs.listIndex = m_bodies.size();
    // From here on m_bodies is not empty, so attach puts entries into Bullet at once instead of
    // marking them stale.
    m_bodies.push_back(&rb);
    btTransform pose = objectPose(rb.transform());
    bs.motion = std::make_unique<btDefaultMotionState>(pose);
    bs.shape = std::make_unique<btSphereShape>(btScalar(0.05));
    btRigidBody::btRigidBodyConstructionInfo info(rb.m_isKinematic ? 0 : rb.m_mass, bs.motion.get(), bs.shape.get());
    bs.body = std::make_unique<btRigidBody>(info);
    bs.body->setUserPointer(&rb);
    bs.body->setUserIndex(static_cast<int>(ProxyTag::Body));
    bs.body->setWorldTransform(pose);
    bs.stamp = rb.transform().changeStamp();
    // Colliders under this object stop being static, so cached motions expire before the subtree
    // is attached again.
    ++m_motionEpoch;
    rebuildBody(rb);
    // Colliders already live under the body's object now join it.
    reattachSubtree(rb.gameObject(), nullptr);
}

// Hands the body's colliders to the next body above, or makes them stand alone. If this was the
// last body, their new entries just wait in the stale list.
void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (rb.m_world != this || !rb.m_state) return;
    BodyState& bs = *rb.m_state;
    m_world->removeRigidBody(bs.body.get());
    // With the body pointer cleared, detach does not try to edit or rebuild the compound of the
    // leaving body.
    for (Collider* c : bs.colliders) c->m_state->body = nullptr;
    bs.colliders.clear();
    size_t index = bs.listIndex;
    m_bodies[index] = m_bodies.back();
    m_bodies[index]->m_state->listIndex = index;
    m_bodies.pop_back();
    ++m_motionEpoch;
    // Keep the record while the colliders move out: they must not find this body again.
    std::unique_ptr<BodyState> keep = std::move(rb.m_state);
    reattachSubtree(rb.gameObject(), &rb);
    rb.m_world = nullptr;
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    if (rb.m_world != this || !rb.m_state) return;
    // The kinematic setting may have changed, and motionOf derives the colliders' motion from it.
    ++m_motionEpoch;
    rebuildBody(rb);
}

// Brings the Bullet body in line with its colliders and settings. The body is out of Bullet's
// world meanwhile, because its shape, mass, flags and filter must not change under the broadphase
// and its cached contacts; it is added again near the end.
void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    BodyState& bs = *rb.m_state;
    btRigidBody& body = *bs.body;
    if (body.isInWorld()) m_world->removeRigidBody(&body);

    const btTransform pose = objectPose(rb.transform());
    const btTransform toBody = pose.inverse();
    std::unique_ptr<btCollisionShape> shape;
    if (bs.colliders.empty()) {
        // A body without colliders still moves (it falls); it touches nothing.
        shape = std::make_unique<btSphereShape>(btScalar(0.05));
    } else {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(bs.colliders.size()));
        for (Collider* c : bs.colliders) {
            ColliderState& cs = *c->m_state;
            updateWorldShape(*c);
            // The child pose is relative to the body: without rotation, a body at x = 10 and a
            // collider at x = 12 give a local x of 2.
            cs.localToBody = toBody * cs.world.pose;
            compound->addChildShape(cs.localToBody, cs.shape.get());
        }
        shape = std::move(compound);
    }
    // The body must point at the new shape before the next line frees the old one.
    body.setCollisionShape(shape.get());
    bs.shape = std::move(shape);

    const bool kinematic = rb.m_isKinematic;
    // Bullet reads mass 0 as immovable, which suits a kinematic body; a dynamic one is held at
    // 0.0001 or more so that it still moves.
    const btScalar mass = kinematic ? 0 : btMax(btScalar(rb.m_mass), btScalar(1e-4));
    btVector3 inertia(0, 0, 0);
    if (!kinematic) bs.shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setAngularFactor(rb.m_freezeRotation ? btScalar(0) : btScalar(1));
    // The zero factor stops torques from adding spin but does not remove spin the body already
    // has.
    if (rb.m_freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    body.setDamping(0, 0); // drag is applied by fixedStep, as 1 / (1 + drag·dt)

    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must not fall asleep, as it is moved from outside; the branch below
        // lifts this once the body is dynamic again.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
        body.forceActivationState(ACTIVE_TAG);
    }
    // Without this flag addRigidBody would give the body the world's gravity.
    body.setFlags(rb.m_useGravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                  : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    if (!rb.m_useGravity) body.setGravity(btVector3(0, 0, 0));

    // All three poses are set together so that Bullet does not interpolate from, or read back, an
    // older one.
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    bs.motion->setWorldTransform(pose);
    bs.stamp = rb.transform().changeStamp();

    int group = kinematic ? kGroupKinematic : kGroupDynamic;
    int mask = kinematic ? kGroupDynamic : (btBroadphaseProxy::AllFilter & ~kGroupTrigger);
    // Group and mask 0 pair with nothing, so the small sphere of a body without colliders never
    // touches anything.
    if (bs.colliders.empty()) group = mask = 0;
    m_world->addRigidBody(&body, group, mask);
    // Set after adding, because addRigidBody overwrites the body's gravity with the world's own.
    if (rb.m_useGravity && !kinematic) body.setGravity(toBt(m_settings.gravity));
    body.activate(true);
}

// --- classification ---------------------------------------------------------------------------

Motion PhysicsWorld::motionOf(const Collider& c) const {
    ColliderState& s = *c.m_state;
    // The answer is cached in the collider's state until m_motionEpoch changes, so whatever alters
    // a motion must advance that counter.
    if (s.motionEpoch == m_motionEpoch) return s.motion;
    Motion m = Motion::Static;
    if (dynamic_cast<const CharacterController*>(&c))
        m = Motion::Character;
    else if (s.body)
        m = s.body->m_isKinematic ? Motion::Kinematic : Motion::Dynamic;
    else {
        // A collider without a body takes its motion from the nearest object, itself included,
        // that is in m_movers or has a live controller. If one object is both, the controller wins
        // because it is checked second.
        for (const GameObject* o = &c.gameObject(); o && m == Motion::Static; o = o->parent()) {
            if (m_movers.count(o)) m = Motion::Kinematic;
            for (const auto& comp : o->components())
                if (auto* cc = dynamic_cast<const CharacterController*>(comp.get()); cc && cc->m_world == this)
                    m = Motion::Character;
        }
    }
    s.motion = m;
    s.motionEpoch = m_motionEpoch;
    return m;
}

const std::vector<Collider*>& PhysicsWorld::movingColliders() const {
    // The list depends on two counters: the epoch for how colliders move and the membership for
    // which ones exist. The caller gets a reference to the member itself, so a later call may
    // refill it during a loop.
    if (m_movingEpoch != m_motionEpoch || m_movingMembership != m_membership) {
        m_moving.clear();
        for (Collider* c : m_colliders)
            if (motionOf(*c) != Motion::Static) m_moving.push_back(c);
        m_movingEpoch = m_motionEpoch;
        m_movingMembership = m_membership;
    }
    return m_moving;
}

bool PhysicsWorld::isStatic(const Collider& c) const {
    // False also for a collider outside this world. The state is checked first because motionOf
    // reads it unchecked.
    return c.m_world == this && c.m_state && motionOf(c) == Motion::Static;
}

} // namespace sneak
