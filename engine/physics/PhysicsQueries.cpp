// The world's queries: rays, sphere casts, sphere overlaps and bounding-box look-ups.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/QueryIndex.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeQueries.h"

#include <algorithm>

namespace sneak {

bool PhysicsWorld::hitTriggers(QueryTriggers triggers) const {
    if (triggers == QueryTriggers::UseGlobal) return m_settings.queriesHitTriggers;
    return triggers == QueryTriggers::Collide;
}

// The range check comes before the shift because shifting a 32-bit value by a negative amount or
// by 32 and more is undefined; a collider on such a layer matches no mask. Layer 3, for example,
// passes when the mask has bit 8 set.
bool PhysicsWorld::passes(const Collider& c, uint32_t layerMask, bool triggers) const {
    if (c.m_isTrigger && !triggers) return false;
    int layer = c.gameObject().layer();
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

namespace {

// The collider must have its physics state, since the pointer is dereferenced unchecked.
const ColliderState& st(const Collider& c) { return *c.state(); }

// Writes dir and length only when it returns true. The negated comparisons also turn away NaN,
// which fails every comparison, while an infinite maxDistance is accepted and cut to
// kQueryInfinity. Distances are in world units whatever the length of direction: (0, 0, 2) with
// maxDistance 5 gives dir (0, 0, 1) and length 5.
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

// Finds the nearest hit by shrinking best as the index offers colliders; their order doesn't
// matter except between equal distances, where the first one found stays.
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
    m_queryIndex->ray(from, dir, length, 0, [&](Collider& c, btScalar reach) {
        // A filtered collider hands back the reach it was given, so it can't shorten the search
        // for those behind it.
        if (!passes(c, layerMask, withTriggers)) return reach;
        btScalar t;
        btVector3 n;
        // The second condition lets in a first hit at exactly the full length: with maxDistance 5
        // and t = 5, t < best is false, but nothing has been found yet.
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

    // Keeps the last accepted contact. Bullet reports only fractions below m_closestHitFraction,
    // so lowering it here makes the last contact the nearest.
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
    // Fractions run from 0 at the origin to 1 at the full length. The comparison below is strict,
    // so a touch at exactly 1 is no hit.
    btScalar bestFraction = 1;
    btVector3 bestNormal(0, 0, 0), bestPoint(0, 0, 0);
    Collider* bestCollider = nullptr;
    m_queryIndex->ray(from, dir, length, radius, [&](Collider& c, btScalar reach) {
        if (!passes(c, layerMask, withTriggers)) return reach;
        const ColliderState& s = st(c);
        // A collider the sphere starts in is not hit (the caster's own capsule, mostly).
        if (pointShapeDistance(s.world, from) <= radius) return reach;
        Closest cb;
        // Starting from the best fraction so far lets Bullet discard contacts behind the nearest
        // collider already found.
        cb.m_closestHitFraction = bestFraction;
        // A collider without an object of its own belongs to a body. The cast still tests only
        // this collider, because its own shape and world pose are passed along with the object.
        btCollisionObject* object = s.object ? s.object.get() : s.body->state()->body.get();
        btCollisionWorld::objectQuerySingle(&sphere, fromPose, toPose, object, s.shape.get(), s.world.pose, cb, 0);
        if (cb.m_closestHitFraction < bestFraction) {
            bestFraction = cb.m_closestHitFraction;
            bestNormal = cb.normal;
            bestPoint = cb.point;
            bestCollider = &c;
        }
        // The index measures reach as a distance, so the fraction is scaled back: 0.25 of a length
        // of 10 gives 2.5.
        return bestFraction * length;
    });
    if (!bestCollider) return std::nullopt;
    btScalar len = bestNormal.length();
    // A normal too short to normalise is replaced by the reverse of the cast direction; the next
    // line turns any other so that it never points along the cast.
    btVector3 normal = len > 1e-9f ? bestNormal / len : -dir;
    if (normal.dot(dir) > 0) normal = -normal;
    // The distance is how far the sphere's centre travels, not how far away the contact point is:
    // radius 0.5 against a wall 3 ahead gives 2.5.
    return makeHit(*bestCollider, bestPoint, normal, bestFraction * length);
}

int PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                QueryTriggers triggers) const {
    // Cleared before the checks, so a refused query leaves an empty list rather than earlier
    // results.
    out.clear();
    if (!isFinite(center) || !(radius >= 0.0f)) return 0;
    const bool withTriggers = hitTriggers(triggers);
    // Bullet's shape gets a radius of at least 0.0001, so a query of radius 0 still has a sphere
    // to test; the box and the distance test keep the real radius.
    btSphereShape sphere(btMax(btScalar(radius), btScalar(1e-4)));
    btTransform pose(btQuaternion::getIdentity(), toBt(center));
    // Triggers are always gathered here because passes() decides on them below. The call
    // overwrites m_scratch.
    collidersInBox(center - Vec3(radius), center + Vec3(radius), m_scratch, true);
    for (Collider* c : m_scratch) {
        if (!passes(*c, layerMask, withTriggers)) continue;
        ConvexContact contact;
        // The contact test runs only when the centre's distance hasn't settled the matter; a
        // contact distance of 0 or less means touching or overlapping.
        if (pointShapeDistance(st(*c).world, pose.getOrigin()) <= radius ||
            (convexContact(sphere, pose, *st(*c).shape, st(*c).world.pose, contact) && contact.distance <= 0))
            out.push_back(c);
    }
    return static_cast<int>(out.size());
}

// Takes the index's answer for the box as it is, with no shape test and no layer mask; callers
// that need exact overlap must test further, as overlapSphere does.
void PhysicsWorld::collidersInBox(Vec3 min, Vec3 max, std::vector<Collider*>& out, bool includeTriggers) const {
    out.clear();
    m_queryIndex->box(toBt(min), toBt(max), [&](Collider& c) {
        if (!c.isTrigger() || includeTriggers) out.push_back(&c);
    });
}

} // namespace sneak
