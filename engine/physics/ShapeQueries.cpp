#include "engine/physics/ShapeQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

namespace sneak {
namespace {

constexpr btScalar kTiny = btScalar(1e-9);

bool raySphere(const btVector3& center, btScalar radius, const btVector3& o, const btVector3& d, btScalar maxT,
               btScalar& t, btVector3& normal) {
    btVector3 oc = o - center;
    btScalar c = oc.length2() - radius * radius;
    if (c <= 0) return false; // starts inside
    btScalar b = oc.dot(d);
    if (b > 0) return false; // pointing away
    btScalar h = b * b - c;
    if (h < 0) return false;
    btScalar hit = -b - std::sqrt(h);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    normal = (o + d * hit - center) / radius;
    return true;
}

bool rayBox(const WorldShape& s, const btVector3& o, const btVector3& d, btScalar maxT, btScalar& t,
            btVector3& normal) {
    const btMatrix3x3& basis = s.pose.getBasis();
    btVector3 rel = o - s.pose.getOrigin();
    // Into the box's frame: the columns of the basis are its axes.
    btVector3 lo(basis.tdotx(rel), basis.tdoty(rel), basis.tdotz(rel));
    btVector3 ld(basis.tdotx(d), basis.tdoty(d), basis.tdotz(d));
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 1;
    for (int i = 0; i < 3; ++i) {
        btScalar h = s.halfExtents[i];
        if (std::fabs(ld[i]) < kTiny) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        btScalar inv = 1 / ld[i];
        btScalar t1 = (-h - lo[i]) * inv;
        btScalar t2 = (h - lo[i]) * inv;
        btScalar faceSign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            faceSign = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = faceSign;
        }
        if (t2 < tFar) tFar = t2;
        if (tNear > tFar) return false;
    }
    // A start inside the box (tNear < 0) is not a hit, as for every shape.
    if (axis < 0 || tNear < 0 || tNear > maxT) return false;
    t = tNear;
    normal = basis.getColumn(axis) * sign;
    return true;
}

void capsuleEnds(const WorldShape& s, btVector3& a, btVector3& b) {
    btVector3 axis = s.pose.getBasis().getColumn(s.axis) * s.halfSegment;
    a = s.pose.getOrigin() - axis;
    b = s.pose.getOrigin() + axis;
}

btVector3 closestOnSegment(const btVector3& a, const btVector3& b, const btVector3& p) {
    btVector3 ab = b - a;
    btScalar len2 = ab.length2();
    if (len2 < kTiny) return a;
    btScalar u = btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
    return a + ab * u;
}

bool rayCapsule(const WorldShape& s, const btVector3& o, const btVector3& d, btScalar maxT, btScalar& t,
                btVector3& normal) {
    btVector3 pa, pb;
    capsuleEnds(s, pa, pb);
    const btScalar r = s.radius;
    if ((o - closestOnSegment(pa, pb, o)).length2() <= r * r) return false; // starts inside
    btVector3 ba = pb - pa;
    btScalar baba = ba.length2();
    btScalar best = BT_LARGE_FLOAT;
    if (baba > kTiny) {
        // The side of the cylinder between the caps.
        btVector3 oa = o - pa;
        btScalar bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa), oaoa = oa.length2();
        btScalar a = baba - bard * bard;
        if (a > kTiny) {
            btScalar b = baba * rdoa - baoa * bard;
            btScalar c = baba * oaoa - baoa * baoa - r * r * baba;
            btScalar h = b * b - a * c;
            if (h >= 0) {
                btScalar hit = (-b - std::sqrt(h)) / a;
                btScalar y = baoa + hit * bard;
                if (hit >= 0 && y > 0 && y < baba) best = hit;
            }
        }
    }
    if (best == BT_LARGE_FLOAT) {
        btScalar ta, tb;
        btVector3 n;
        if (raySphere(pa, r, o, d, maxT, ta, n)) best = ta;
        if (raySphere(pb, r, o, d, maxT, tb, n) && tb < best) best = tb;
    }
    if (best == BT_LARGE_FLOAT || best > maxT) return false;
    t = best;
    btVector3 p = o + d * best;
    normal = p - closestOnSegment(pa, pb, p);
    btScalar len = normal.length();
    normal = len > kTiny ? normal / len : -d;
    return true;
}

} // namespace

bool rayShape(const WorldShape& shape, const btVector3& origin, const btVector3& dir, btScalar maxT, btScalar& t,
              btVector3& normal) {
    switch (shape.kind) {
    case Collider::Kind::Box: return rayBox(shape, origin, dir, maxT, t, normal);
    case Collider::Kind::Sphere: return raySphere(shape.pose.getOrigin(), shape.radius, origin, dir, maxT, t, normal);
    case Collider::Kind::Capsule: return rayCapsule(shape, origin, dir, maxT, t, normal);
    }
    return false;
}

btScalar pointShapeDistance(const WorldShape& shape, const btVector3& point) {
    switch (shape.kind) {
    case Collider::Kind::Box: {
        const btMatrix3x3& basis = shape.pose.getBasis();
        btVector3 rel = point - shape.pose.getOrigin();
        btVector3 q(std::fabs(basis.tdotx(rel)) - shape.halfExtents.x(),
                    std::fabs(basis.tdoty(rel)) - shape.halfExtents.y(),
                    std::fabs(basis.tdotz(rel)) - shape.halfExtents.z());
        btVector3 outside(btMax(q.x(), btScalar(0)), btMax(q.y(), btScalar(0)), btMax(q.z(), btScalar(0)));
        return outside.length() + btMin(btMax(q.x(), btMax(q.y(), q.z())), btScalar(0));
    }
    case Collider::Kind::Sphere: return (point - shape.pose.getOrigin()).length() - shape.radius;
    case Collider::Kind::Capsule: {
        btVector3 a, b;
        capsuleEnds(shape, a, b);
        return (point - closestOnSegment(a, b, point)).length() - shape.radius;
    }
    }
    return BT_LARGE_FLOAT;
}

bool convexContact(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
                   ConvexContact& out) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult) return false;
    out.distance = result.m_distance;
    out.normalOnB = result.m_normalOnBInWorld;
    out.pointOnB = result.m_pointInWorld;
    return true;
}

} // namespace sneak
