#include "engine/physics/PhysicsWorld.h"

#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeQueries.h"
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
// shapes are held to 100 km across and placed within 1000 km of the origin: far out of any level.
constexpr btScalar kMaxHalfExtent = btScalar(1e5);
constexpr float kWorldLimit = 1e6f;

/// `p` held inside the world's limits (a non-finite coordinate becomes 0).
Vec3 insideWorld(Vec3 p) {
    for (int i = 0; i < 3; ++i) p[i] = std::isfinite(p[i]) ? std::clamp(p[i], -kWorldLimit, kWorldLimit) : 0.0f;
    return p;
}

bool sameVec(Vec3 a, Vec3 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f))); }

btTransform objectPose(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(insideWorld(t.position())));
}

bool nearlySame(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-12)) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > btScalar(1.0 - 1e-10);
}

const ColliderState& st(const Collider& c) { return *c.state(); }

} // namespace

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : m_defaults(settings), m_settings(settings) {
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                         m_config.get());
    // Static entries are placed by hand when they move; Bullet refreshes only active bodies.
    m_world->setForceUpdateAllAabbs(false);
    m_world->setGravity(toBt(m_settings.gravity));
    m_world->getSolverInfo().m_numIterations = std::max(1, m_settings.solverIterations);
    m_triggers = std::make_unique<TriggerTracker>(*this);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world goes; any left behind are cut loose here.
    for (Collider* c : m_colliders) {
        if (c->m_state->object) m_world->removeCollisionObject(c->m_state->object.get());
        c->m_state.reset();
        c->m_world = nullptr;
    }
    for (Rigidbody* b : m_bodies) {
        m_world->removeRigidBody(b->m_state->body.get());
        b->m_state.reset();
        b->m_world = nullptr;
    }
}

// --- settings ---------------------------------------------------------------------------------

void PhysicsWorld::setGravity(Vec3 gravity) {
    m_settings.gravity = gravity;
    m_world->setGravity(toBt(gravity));
}

void PhysicsWorld::setMover(GameObject& object, bool mover) {
    bool changed = mover ? m_movers.insert(&object).second : m_movers.erase(&object) > 0;
    if (changed) ++m_motionEpoch;
}

void PhysicsWorld::applySceneSettings(Scene& scene) {
    // The loader has read and checked the section (registerPhysicsTypes describes it).
    const PhysicsSettings* settings = scene.section<PhysicsSettings>();
    m_settings = settings ? *settings : m_defaults;
    m_world->setGravity(toBt(m_settings.gravity));
    m_world->getSolverInfo().m_numIterations = m_settings.solverIterations;
}

void PhysicsWorld::sceneReady(Scene& scene) {
    applySceneSettings(scene);
    // The scene's static colliders are in: rebuild the broadphase trees for fast rays.
    static_cast<btDbvtBroadphase*>(m_broadphase.get())->optimize();
}

void PhysicsWorld::sceneUnloading(Scene& scene) { m_triggers->forgetScene(scene); }

// --- membership -------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::bodyAbove(GameObject& object, Rigidbody* except) const {
    for (GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb != except && rb->m_world == this && rb->m_state)
                return rb;
    return nullptr;
}

void PhysicsWorld::buildShape(Collider& c) {
    ColliderState& s = *c.m_state;
    const Collider::ShapeSize size = c.shapeSize();
    const Vec3 scale = glm::abs(c.transform().lossyScale());
    s.scale = c.transform().lossyScale();
    WorldShape& w = s.world;
    w.kind = c.kind();
    bool clamped = false;
    auto limit = [&clamped](btScalar v) {
        if (!(v <= kMaxHalfExtent)) {
            clamped = true;
            return kMaxHalfExtent;
        }
        return v;
    };
    switch (c.kind()) {
    case Collider::Kind::Box: {
        btVector3 half = toBt(size.halfExtents * scale);
        half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
        half = btVector3(limit(half.x()), limit(half.y()), limit(half.z()));
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(btMin(kBoxMargin, half.minAxis() == 0 ? half.x() * 0.5f : half[half.minAxis()] * 0.5f));
        w.halfExtents = half;
        s.shape = std::move(box);
        break;
    }
    case Collider::Kind::Sphere: {
        btScalar r = limit(btMax(btScalar(size.radius * std::max({scale.x, scale.y, scale.z})), btScalar(1e-4)));
        w.radius = r;
        s.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case Collider::Kind::Capsule: {
        const int axis = std::clamp(size.axis, 0, 2);
        const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                                : std::max(scale.x, scale.y);
        btScalar r = limit(btMax(btScalar(size.radius * across), btScalar(1e-4)));
        btScalar segment = 2 * limit(btMax(btScalar(size.height * scale[axis]) * btScalar(0.5) - r, btScalar(0)));
        w.radius = r;
        w.halfSegment = segment * btScalar(0.5);
        w.axis = axis;
        if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, segment);
        else if (axis == 1) s.shape = std::make_unique<btCapsuleShape>(r, segment);
        else s.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
        break;
    }
    }
    if (clamped)
        logWarning("{}: the collider is larger than {} m across; it is cut down to that size", c.gameObject().path(),
                   2 * kMaxHalfExtent);
}

void PhysicsWorld::updateWorldShape(Collider& c) {
    ColliderState& s = *c.m_state;
    const Transform& t = c.transform();
    Quat rotation = c.keepsUpright() ? identityQuat() : t.rotation();
    Vec3 origin = insideWorld(t.position() + rotation * (c.m_center * s.scale));
    s.world.pose = btTransform(toBt(rotation), toBt(origin));
    s.shape->getAabb(s.world.pose, s.world.aabbMin, s.world.aabbMax);
}

void PhysicsWorld::addCollider(Collider& c) {
    c.m_world = this;
    c.m_state = std::make_unique<ColliderState>();
    ColliderState& s = *c.m_state;
    s.serial = m_nextSerial++;
    s.listIndex = m_colliders.size();
    m_colliders.push_back(&c);
    buildShape(c);
    s.stamp = c.transform().changeStamp();
    if (dynamic_cast<CharacterController*>(&c)) ++m_motionEpoch;
    attach(c);
    if (c.m_isTrigger) m_triggers->addTrigger(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.m_world != this || !c.m_state) return;
    if (c.m_isTrigger) m_triggers->removeTrigger(c);
    detach(c);
    // Reports run game code that may change the world: the collider is out of every list first.
    size_t index = c.m_state->listIndex;
    m_colliders[index] = m_colliders.back();
    m_colliders[index]->m_state->listIndex = index;
    m_colliders.pop_back();
    if (dynamic_cast<CharacterController*>(&c)) ++m_motionEpoch;
    m_triggers->forget(c, true);
    c.m_state.reset();
    c.m_world = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.m_world != this || !c.m_state) return;
    detach(c);
    buildShape(c);
    c.m_state->stamp = c.transform().changeStamp();
    attach(c);
    if (c.m_isTrigger) m_triggers->addTrigger(c);
    else m_triggers->removeTrigger(c);
    // Pairs found with the old shape are found again, or leave, at the next step.
}

void PhysicsWorld::attach(Collider& c) {
    ColliderState& s = *c.m_state;
    updateWorldShape(c);
    Rigidbody* body = bodyAbove(c.gameObject(), nullptr);
    s.body = body;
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
        group = kGroupCharacter;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (body) {
        group = kGroupKinematic;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    object->setCollisionFlags(flags);
    // Placed by hand when it moves: Bullet need not refresh it every step.
    object->forceActivationState(ISLAND_SLEEPING);
    m_world->addCollisionObject(object.get(), group, mask);
    s.object = std::move(object);
    if (!c.m_isTrigger) wakeBodiesNear(toVec3(s.world.aabbMin), toVec3(s.world.aabbMax));
}

void PhysicsWorld::detach(Collider& c) {
    ColliderState& s = *c.m_state;
    if (s.object) {
        if (!c.m_isTrigger) wakeBodiesNear(toVec3(s.world.aabbMin), toVec3(s.world.aabbMax));
        m_world->removeCollisionObject(s.object.get());
        s.object.reset();
    } else if (s.body && s.body->m_state) {
        auto& list = s.body->m_state->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        rebuildBody(*s.body);
    }
    s.body = nullptr;
}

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
    rb.m_world = this;
    rb.m_state = std::make_unique<BodyState>();
    BodyState& bs = *rb.m_state;
    bs.listIndex = m_bodies.size();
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
    ++m_motionEpoch;
    rebuildBody(rb);
    // Colliders already live under the body's object now join it.
    reattachSubtree(rb.gameObject(), nullptr);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (rb.m_world != this || !rb.m_state) return;
    BodyState& bs = *rb.m_state;
    m_world->removeRigidBody(bs.body.get());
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
    ++m_motionEpoch;
    rebuildBody(rb);
}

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
            cs.localToBody = toBody * cs.world.pose;
            compound->addChildShape(cs.localToBody, cs.shape.get());
        }
        shape = std::move(compound);
    }
    body.setCollisionShape(shape.get());
    bs.shape = std::move(shape);

    const bool kinematic = rb.m_isKinematic;
    const btScalar mass = kinematic ? 0 : btMax(btScalar(rb.m_mass), btScalar(1e-4));
    btVector3 inertia(0, 0, 0);
    if (!kinematic) bs.shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setAngularFactor(rb.m_freezeRotation ? btScalar(0) : btScalar(1));
    if (rb.m_freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    body.setDamping(0, 0); // drag is applied by fixedStep, as 1 / (1 + drag·dt)

    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
        body.forceActivationState(ACTIVE_TAG);
    }
    body.setFlags(rb.m_useGravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    if (!rb.m_useGravity) body.setGravity(btVector3(0, 0, 0));

    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    bs.motion->setWorldTransform(pose);
    bs.stamp = rb.transform().changeStamp();

    int group = kinematic ? kGroupKinematic : kGroupDynamic;
    int mask = kinematic ? kGroupDynamic : (btBroadphaseProxy::AllFilter & ~kGroupTrigger);
    if (bs.colliders.empty()) group = mask = 0;
    m_world->addRigidBody(&body, group, mask);
    if (rb.m_useGravity && !kinematic) body.setGravity(toBt(m_settings.gravity));
    body.activate(true);
}

// --- classification ---------------------------------------------------------------------------

Motion PhysicsWorld::motionOf(const Collider& c) const {
    ColliderState& s = *c.m_state;
    if (s.motionEpoch == m_motionEpoch) return s.motion;
    Motion m = Motion::Static;
    if (dynamic_cast<const CharacterController*>(&c)) m = Motion::Character;
    else if (s.body) m = s.body->m_isKinematic ? Motion::Kinematic : Motion::Dynamic;
    else {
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

bool PhysicsWorld::isStatic(const Collider& c) const {
    return c.m_world == this && c.m_state && motionOf(c) == Motion::Static;
}

// --- stepping ---------------------------------------------------------------------------------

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
    if (s.object) {
        s.object->setWorldTransform(s.world.pose);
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

void PhysicsWorld::syncColliders() {
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        Collider& c = *m_colliders[i];
        ColliderState& s = *c.m_state;
        const Transform& t = c.transform();
        if (t.changeStamp() == s.stamp) continue;
        if (!sameVec(t.lossyScale(), s.scale)) {
            colliderChanged(c);
            continue;
        }
        placeCollider(c);
    }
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
    if (m_bodies.empty()) {
        // Nothing to simulate: Bullet's step would only walk every static collider a few times.
        // The broadphase still keeps its trees in shape, as a step does, so queries run as before.
        m_broadphase->calculateOverlappingPairs(m_dispatcher.get());
    } else {
        if (fixedDt > 0) m_world->stepSimulation(fixedDt, 0, fixedDt);
        writeBackBodies();
        syncColliders();
    }
    m_triggers->update();
}

// --- queries ----------------------------------------------------------------------------------

bool PhysicsWorld::hitTriggers(QueryTriggers triggers) const {
    if (triggers == QueryTriggers::UseGlobal) return m_settings.queriesHitTriggers;
    return triggers == QueryTriggers::Collide;
}

bool PhysicsWorld::passes(const Collider& c, uint32_t layerMask, bool triggers) const {
    if (c.m_isTrigger && !triggers) return false;
    int layer = c.gameObject().layer();
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

namespace {

/// Calls `visit(collider)` for every collider behind a broadphase entry.
template <class F> void forEachColliderOf(const btBroadphaseProxy* proxy, F&& visit) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == static_cast<int>(ProxyTag::Collider)) {
        visit(*static_cast<Collider*>(object->getUserPointer()));
    } else if (object->getUserIndex() == static_cast<int>(ProxyTag::Body)) {
        auto* body = static_cast<Rigidbody*>(object->getUserPointer());
        if (body->state())
            for (Collider* c : body->state()->colliders) visit(*c);
    }
}

template <class F> struct RayVisitor : btBroadphaseRayCallback {
    F visit;
    explicit RayVisitor(F f, const btVector3& dir, btScalar length) : visit(std::move(f)) {
        for (int i = 0; i < 3; ++i) m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : 1 / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        forEachColliderOf(proxy, visit);
        return true;
    }
};

bool validQuery(Vec3 origin, Vec3 direction, float maxDistance, btVector3& dir, btScalar& length) {
    if (!isFinite(origin) || !isFinite(direction) || !(maxDistance >= 0.0f)) return false;
    float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    dir = toBt(direction / len);
    length = std::min(maxDistance, kQueryInfinity);
    return true;
}

RaycastHit makeHit(Collider& c, const btVector3& point, const btVector3& normal, btScalar distance) {
    RaycastHit hit;
    hit.point = toVec3(point);
    hit.normal = toVec3(normal);
    hit.distance = static_cast<float>(distance);
    hit.collider = &c;
    hit.transform = &c.transform();
    hit.rigidbody = c.attachedRigidbody();
    return hit;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                QueryTriggers triggers) const {
    btVector3 dir;
    btScalar length;
    if (!validQuery(origin, direction, maxDistance, dir, length)) return std::nullopt;
    const btVector3 from = toBt(origin);
    const bool withTriggers = hitTriggers(triggers);
    btScalar best = length;
    btVector3 bestNormal(0, 0, 0);
    Collider* bestCollider = nullptr;
    auto visit = [&](Collider& c) {
        if (!passes(c, layerMask, withTriggers)) return;
        btScalar t;
        btVector3 n;
        if (rayShape(st(c).world, from, dir, best, t, n) && (t < best || !bestCollider)) {
            best = t;
            bestNormal = n;
            bestCollider = &c;
        }
    };
    RayVisitor<decltype(visit)> cb(visit, dir, length);
    m_broadphase->rayTest(from, from + dir * length, cb);
    if (!bestCollider) return std::nullopt;
    return makeHit(*bestCollider, from + dir * best, bestNormal, best);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   uint32_t layerMask, QueryTriggers triggers) const {
    btVector3 dir;
    btScalar length;
    if (!validQuery(origin, direction, maxDistance, dir, length) || !(radius > 0.0f)) return std::nullopt;
    const btVector3 from = toBt(origin);
    const btVector3 to = from + dir * length;
    const bool withTriggers = hitTriggers(triggers);
    btSphereShape sphere(radius);
    const btTransform fromPose(btQuaternion::getIdentity(), from);
    const btTransform toPose(btQuaternion::getIdentity(), to);

    struct Closest : btCollisionWorld::ConvexResultCallback {
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            m_closestHitFraction = r.m_hitFraction;
            normal = r.m_hitNormalLocal;
            point = r.m_hitPointLocal;
            return r.m_hitFraction;
        }
    };
    btScalar bestFraction = 1;
    btVector3 bestNormal(0, 0, 0), bestPoint(0, 0, 0);
    Collider* bestCollider = nullptr;
    auto visit = [&](Collider& c) {
        if (!passes(c, layerMask, withTriggers)) return;
        const ColliderState& s = st(c);
        // A collider the sphere starts in is not hit (the caster's own capsule, mostly).
        if (pointShapeDistance(s.world, from) <= radius) return;
        Closest cb;
        cb.m_closestHitFraction = bestFraction;
        btCollisionObject* object = s.object ? s.object.get() : s.body->state()->body.get();
        btCollisionWorld::objectQuerySingle(&sphere, fromPose, toPose, object, s.shape.get(), s.world.pose, cb, 0);
        if (cb.m_closestHitFraction < bestFraction) {
            bestFraction = cb.m_closestHitFraction;
            bestNormal = cb.normal;
            bestPoint = cb.point;
            bestCollider = &c;
        }
    };
    RayVisitor<decltype(visit)> cb(visit, dir, length);
    btVector3 pad(radius, radius, radius);
    m_broadphase->rayTest(from, to, cb, -pad, pad);
    if (!bestCollider) return std::nullopt;
    btScalar len = bestNormal.length();
    btVector3 normal = len > 1e-9f ? bestNormal / len : -dir;
    if (normal.dot(dir) > 0) normal = -normal;
    return makeHit(*bestCollider, bestPoint, normal, bestFraction * length);
}

int PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                QueryTriggers triggers) const {
    out.clear();
    if (!isFinite(center) || !(radius >= 0.0f)) return 0;
    const bool withTriggers = hitTriggers(triggers);
    btSphereShape sphere(btMax(btScalar(radius), btScalar(1e-4)));
    btTransform pose(btQuaternion::getIdentity(), toBt(center));
    collidersInBox(center - Vec3(radius), center + Vec3(radius), m_scratch, true);
    for (Collider* c : m_scratch) {
        if (!passes(*c, layerMask, withTriggers)) continue;
        ConvexContact contact;
        if (pointShapeDistance(st(*c).world, pose.getOrigin()) <= radius ||
            (convexContact(sphere, pose, *st(*c).shape, st(*c).world.pose, contact) && contact.distance <= 0))
            out.push_back(c);
    }
    return static_cast<int>(out.size());
}

void PhysicsWorld::collidersInBox(Vec3 min, Vec3 max, std::vector<Collider*>& out, bool includeTriggers) const {
    out.clear();
    struct Collect : btBroadphaseAabbCallback {
        std::vector<Collider*>* out;
        bool triggers;
        btVector3 lo, hi;
        bool process(const btBroadphaseProxy* proxy) override {
            forEachColliderOf(proxy, [this](Collider& c) {
                if (c.isTrigger() && !triggers) return;
                const ColliderState& s = *c.state();
                if (aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) out->push_back(&c);
            });
            return true;
        }
    } collect;
    collect.out = &out;
    collect.triggers = includeTriggers;
    collect.lo = toBt(min);
    collect.hi = toBt(max);
    m_broadphase->aabbTest(collect.lo, collect.hi, collect);
}

// --- development views ------------------------------------------------------------------------

void PhysicsWorld::drawColliders(DebugDraw& draw, Color color) const {
    for (const Collider* c : m_colliders) {
        const WorldShape& w = st(*c).world;
        btVector3 lo = w.aabbMin, hi = w.aabbMax;
        if (w.kind == Collider::Kind::Box) {
            // The oriented box's twelve edges.
            btVector3 corner[8];
            for (int i = 0; i < 8; ++i) {
                btVector3 local((i & 1) ? w.halfExtents.x() : -w.halfExtents.x(),
                                (i & 2) ? w.halfExtents.y() : -w.halfExtents.y(),
                                (i & 4) ? w.halfExtents.z() : -w.halfExtents.z());
                corner[i] = w.pose * local;
            }
            for (int i = 0; i < 8; ++i)
                for (int bit = 1; bit < 8; bit <<= 1)
                    if (!(i & bit)) draw.line(toVec3(corner[i]), toVec3(corner[i | bit]), color);
            continue;
        }
        // Spheres and capsules: their bounding boxes.
        Vec3 a = toVec3(lo), b = toVec3(hi);
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1) {
                if (i & bit) continue;
                int j = i | bit;
                Vec3 p((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
                Vec3 q((j & 1) ? b.x : a.x, (j & 2) ? b.y : a.y, (j & 4) ? b.z : a.z);
                draw.line(p, q, color);
            }
    }
}

} // namespace sneak
