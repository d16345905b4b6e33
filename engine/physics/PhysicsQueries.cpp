// The world's queries: rays, sphere casts, sphere overlaps and bounding-box look-ups.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeQueries.h"
#include "engine/physics/StaticIndex.h"

#include <algorithm>

namespace sneak {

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

const ColliderState& st(const Collider& c) { return *c.state(); }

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

/// Loose colliders (not in the static index) looked at one by one; past this many, Bullet's
/// broadphase finds the ones near a query.
constexpr size_t kLooseLinearLimit = 48;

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

struct PhysicsWorld::Near {
    template <class F> static void box(const PhysicsWorld& w, const btVector3& lo, const btVector3& hi, F&& visit) {
        w.refreshIndex();
        w.m_index->forEachInBox(lo, hi, visit);
        if (w.m_loose.size() <= kLooseLinearLimit) {
            for (Collider* c : w.m_loose) {
                const ColliderState& s = st(*c);
                if (aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) visit(*c);
            }
            return;
        }
        w.syncBroadphase();
        struct Collect : btBroadphaseAabbCallback {
            F* visit;
            btVector3 lo, hi;
            bool process(const btBroadphaseProxy* proxy) override {
                forEachColliderOf(proxy, [this](Collider& c) {
                    const ColliderState& s = st(c);
                    if (s.indexSlot < 0 && aabbOverlap(lo, hi, s.world.aabbMin, s.world.aabbMax)) (*visit)(c);
                });
                return true;
            }
        } collect;
        collect.visit = &visit;
        collect.lo = lo;
        collect.hi = hi;
        w.m_broadphase->aabbTest(lo, hi, collect);
    }

    template <class F>
    static void ray(const PhysicsWorld& w, const btVector3& from, const btVector3& dir, btScalar length, btScalar pad,
                    F&& visit) {
        w.refreshIndex();
        btScalar reach = length;
        w.m_index->forEachOnRay(from, dir, reach, pad, [&](Collider& c, btScalar r) { return reach = visit(c, r); });
        if (w.m_loose.size() <= kLooseLinearLimit) {
            const StaticIndex::RaySlabs slabs(from, dir);
            for (Collider* c : w.m_loose) {
                const ColliderState& s = st(*c);
                btScalar entry;
                if (slabs.cross(s.world.aabbMin, s.world.aabbMax, pad, reach, entry)) reach = visit(*c, reach);
            }
            return;
        }
        w.syncBroadphase();
        auto loose = [&](Collider& c) {
            if (st(c).indexSlot < 0) reach = visit(c, reach);
        };
        RayVisitor<decltype(loose)> cb(loose, dir, length);
        const btVector3 grow(pad, pad, pad);
        w.m_broadphase->rayTest(from, from + dir * length, cb, -grow, grow);
    }
};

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
    Near::ray(*this, from, dir, length, 0, [&](Collider& c, btScalar reach) {
        if (!passes(c, layerMask, withTriggers)) return reach;
        btScalar t;
        btVector3 n;
        if (rayShape(st(c).world, from, dir, best, t, n) && (t < best || !bestCollider)) {
            best = t;
            bestNormal = n;
            bestCollider = &c;
        }
        return best;
    });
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
    Near::ray(*this, from, dir, length, radius, [&](Collider& c, btScalar reach) {
        if (!passes(c, layerMask, withTriggers)) return reach;
        const ColliderState& s = st(c);
        // A collider the sphere starts in is not hit (the caster's own capsule, mostly).
        if (pointShapeDistance(s.world, from) <= radius) return reach;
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
        return bestFraction * length;
    });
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
    Near::box(*this, toBt(min), toBt(max), [&](Collider& c) {
        if (!c.isTrigger() || includeTriggers) out.push_back(&c);
    });
}

} // namespace sneak
