// The physics world's lifetime, Bullet's world and the broadphase entries it gets only when it
// needs them, the settings and the scene hooks. Membership, stepping, queries and the development
// views have files of their own (PhysicsMembership.cpp and so on); the queries' index is QueryIndex.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/QueryIndex.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerTracker.h"

#include <algorithm>

namespace sneak {
namespace {

/// Leaves below which the broadphase tree build pairs them bottom-up (Bullet's default is 128).
constexpr int kTreeBottomUpLeaves = 8;
/// Contact manifolds and collision algorithms Bullet keeps ready in pools.
constexpr int kContactPoolSize = 256;

} // namespace

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : m_defaults(settings), m_settings(settings) {
    m_triggers = std::make_unique<TriggerTracker>(*this);
    m_moved = std::make_unique<MovedTransforms>();
    m_queryIndex = std::make_unique<QueryIndex>(*this);
}

void PhysicsWorld::ensureBullet() const {
    if (m_world) return;
    // Made when first needed (a body, or a query that asks Bullet's broadphase): a level of
    // static colliders and controllers never pays for it.
    // Bullet's default pools hold 4096 contact manifolds and algorithms, cleared at start-up
    // (a fifth of a small level's start-up and 3 MiB); a level has a few dozen contacts, and
    // past the pools Bullet allocates as it goes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    m_config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                        m_config.get());
    // Static entries are placed by hand when they move; Bullet refreshes only active bodies.
    m_world->setForceUpdateAllAabbs(false);
    applyBulletSettings();
}

void PhysicsWorld::applyBulletSettings() const {
    if (!m_world) return;
    m_world->setGravity(toBt(m_settings.gravity));
    m_world->getSolverInfo().m_numIterations = std::max(1, m_settings.solverIterations);
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    ensureBullet();
    return *m_world;
}

void PhysicsWorld::dropStaleProxy(Collider& c) {
    ColliderState& s = *c.m_state;
    if (!s.proxyStale) return;
    s.proxyStale = false;
    // Swapped out by position: a scene of thousands of waiting entries unloads in linear time.
    const size_t i = s.staleIndex;
    if (i >= m_staleProxies.size() || m_staleProxies[i] != &c) return;
    m_staleProxies[i] = m_staleProxies.back();
    m_staleProxies[i]->m_state->staleIndex = i;
    m_staleProxies.pop_back();
}

void PhysicsWorld::markProxyStale(Collider& c) {
    ColliderState& s = *c.m_state;
    if (s.proxyStale) return;
    s.proxyStale = true;
    s.staleIndex = m_staleProxies.size();
    m_staleProxies.push_back(&c);
}

void PhysicsWorld::syncBroadphase() const {
    ensureBullet();
    for (Collider* c : m_staleProxies) {
        ColliderState& s = *c->m_state;
        s.proxyStale = false;
        if (!s.object) continue;
        if (s.inBullet) {
            m_world->updateSingleAabb(s.object.get());
        } else {
            m_world->addCollisionObject(s.object.get(), s.group, s.mask);
            s.inBullet = true;
        }
    }
    m_staleProxies.clear();
}

btBroadphaseInterface& PhysicsWorld::syncedBroadphase() const {
    syncBroadphase();
    return *m_broadphase;
}

size_t PhysicsWorld::indexedColliderCount() const { return m_queryIndex->indexedCount(); }

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world goes; any left behind are cut loose here.
    for (Collider* c : m_colliders) {
        if (c->transform().poseWatcher() == m_moved.get()) c->transform().setPoseWatcher(nullptr);
        if (c->m_state->object && c->m_state->inBullet) m_world->removeCollisionObject(c->m_state->object.get());
        c->m_state.reset();
        c->m_world = nullptr;
    }
    for (Rigidbody* b : m_bodies) {
        if (m_world) m_world->removeRigidBody(b->m_state->body.get());
        b->m_state.reset();
        b->m_world = nullptr;
    }
}

// --- settings ---------------------------------------------------------------------------------

void PhysicsWorld::setGravity(Vec3 gravity) {
    m_settings.gravity = gravity;
    applyBulletSettings();
}

void PhysicsWorld::setMover(GameObject& object, bool mover) {
    bool changed = mover ? m_movers.insert(&object).second : m_movers.erase(&object) > 0;
    if (changed) ++m_motionEpoch;
}

void PhysicsWorld::applySceneSettings(Scene& scene) {
    // The loader has read and checked the section (registerPhysicsTypes describes it).
    const PhysicsSettings* settings = scene.section<PhysicsSettings>();
    m_settings = settings ? *settings : m_defaults;
    applyBulletSettings();
}

void PhysicsWorld::sceneReady(Scene& scene) {
    applySceneSettings(scene);
    // The scene's static colliders are in: rebuild Bullet's broadphase trees, which only the
    // bodies' simulation uses (the queries have the index below); without bodies Bullet's own
    // steps shape them once a body comes. Top-down down to small groups: Bullet's default
    // switches to its bottom-up build below 128 leaves, whose cost grows with the cube of the
    // group, and was half of a level's start-up.
    auto* broadphase = static_cast<btDbvtBroadphase*>(m_broadphase.get());
    if (!m_bodies.empty())
        for (btDbvt& tree : broadphase->m_sets) tree.optimizeTopDown(kTreeBottomUpLeaves);
    // The queries' own tree over the colliders that stay put.
    m_queryIndex->rebuild();
}

void PhysicsWorld::sceneUnloading(Scene& scene) { m_triggers->forgetScene(scene); }

} // namespace sneak
