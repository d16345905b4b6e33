/*
 * Solves rays, point distances and an upright capsule's sweep in closed form, and leaves general
 * convex pairs to Bullet. rayShape and pointShapeDistance switch on the shape's kind, and the box
 * code works in the box's own frame. sweepCapsuleBox reduces the moving capsule to a ray against a
 * rounded box and reuses the capsule ray test for its edges. The functions share no state; the
 * output parameters are written only when a function returns true.
 */
#include "engine/physics/ShapeQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

namespace sneak {
namespace {

constexpr btScalar kTiny = btScalar(1e-9);

// Needs a unit `d`: then |oc + t·d|² = radius² becomes t² + 2bt + c = 0, and the smaller root is
// the entry. Starting 5 in front of the centre with radius 1: b = -5, c = 24, h = 1, so hit = 4.
bool raySphere(const btVector3& center, btScalar radius, const btVector3& o, const btVector3& d, btScalar maxT,
               btScalar& t, btVector3& normal) {
    btVector3 oc = o - center;
    // Squared distance to the surface's inside or outside: zero, a start exactly on the surface,
    // is treated as inside.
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
        // Parallel to this pair of faces: dividing would blow up, and the axis can only reject the
        // ray, not bound it.
        if (std::fabs(ld[i]) < kTiny) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        btScalar inv = 1 / ld[i];
        btScalar t1 = (-h - lo[i]) * inv;
        btScalar t2 = (h - lo[i]) * inv;
        // Moving towards + the ray enters by the -h face, so the normal is negative; a swap means
        // the opposite. With h = 1, lo = 3, ld = -1: t1 = 4 and t2 = 2 swap, giving entry 2 on the
        // + face.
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

// Centres of the two caps, `a` on the negative side of the axis; the radius is not included.
void capsuleEnds(const WorldShape& s, btVector3& a, btVector3& b) {
    btVector3 axis = s.pose.getBasis().getColumn(s.axis) * s.halfSegment;
    a = s.pose.getOrigin() - axis;
    b = s.pose.getOrigin() + axis;
}

btVector3 closestOnSegment(const btVector3& a, const btVector3& b, const btVector3& p) {
    btVector3 ab = b - a;
    btScalar len2 = ab.length2();
    // A segment shorter than about 3e-5 counts as a point, which also avoids dividing by zero.
    if (len2 < kTiny) return a;
    btScalar u = btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
    return a + ab * u;
}

/// Entry of the ray into the capsule around the segment pa-pb; the ray starts outside it.
bool raySegmentCapsule(const btVector3& pa, const btVector3& pb, btScalar r, const btVector3& o, const btVector3& d,
                       btScalar maxT, btScalar& t) {
    btVector3 ba = pb - pa;
    btScalar baba = ba.length2();
    btScalar best = BT_LARGE_FLOAT;
    if (baba > kTiny) {
        // The side of the cylinder between the caps.
        btVector3 oa = o - pa;
        btScalar bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa), oaoa = oa.length2();
        // With a unit `d` this is baba · sin² of the angle between ray and segment. Near zero the
        // ray runs along the segment and can enter only through a cap.
        btScalar a = baba - bard * bard;
        if (a > kTiny) {
            btScalar b = baba * rdoa - baoa * bard;
            btScalar c = baba * oaoa - baoa * baoa - r * r * baba;
            btScalar h = b * b - a * c;
            if (h >= 0) {
                btScalar hit = (-b - std::sqrt(h)) / a;
                // Position of the hit along the segment, scaled by its squared length: 0 at pa,
                // baba at pb. Beyond that range the hit is on the endless cylinder, not the
                // capsule.
                btScalar y = baoa + hit * bard;
                if (hit >= 0 && y > 0 && y < baba) best = hit;
            }
        }
    }
    // The capsule lies within the endless cylinder, so a side entry between the ends comes before
    // any cap; the caps matter only without one.
    if (best == BT_LARGE_FLOAT) {
        btScalar ta, tb;
        btVector3 n;
        if (raySphere(pa, r, o, d, maxT, ta, n)) best = ta;
        if (raySphere(pb, r, o, d, maxT, tb, n) && tb < best) best = tb;
    }
    if (best == BT_LARGE_FLOAT || best > maxT) return false;
    t = best;
    return true;
}

bool rayCapsule(const WorldShape& s, const btVector3& o, const btVector3& d, btScalar maxT, btScalar& t,
                btVector3& normal) {
    btVector3 pa, pb;
    capsuleEnds(s, pa, pb);
    const btScalar r = s.radius;
    if ((o - closestOnSegment(pa, pb, o)).length2() <= r * r) return false; // starts inside
    btScalar best;
    if (!raySegmentCapsule(pa, pb, r, o, d, maxT, best)) return false;
    t = best;
    btVector3 p = o + d * best;
    normal = p - closestOnSegment(pa, pb, p);
    btScalar len = normal.length();
    // With a vanishing radius the hit lies on the segment and has no outward direction, so the
    // normal faces the ray.
    normal = len > kTiny ? normal / len : -d;
    return true;
}

/// The box axis that points along the world's up axis (either way), or -1.
int uprightAxis(const btMatrix3x3& basis) {
    // basis[1][i] is the world-y part of box axis i; the tolerance admits a tilt of about 0.26
    // degrees.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(basis[1][i]) > btScalar(1) - btScalar(1e-5)) return i;
    return -1;
}

// Nearest point of the solid box; a point inside comes back unchanged, which `touch` relies on to
// detect it.
btVector3 clampToBox(const btVector3& p, const btVector3& half) {
    return btVector3(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                     btClamped(p.z(), -half.z(), half.z()));
}

} // namespace

bool sweepSupported(const WorldShape& box) {
    return box.kind == Collider::Kind::Box && uprightAxis(box.pose.getBasis()) >= 0;
}

bool sweepCapsuleBox(const btVector3& centre, btScalar halfSegment, btScalar radius, const WorldShape& box,
                     const btVector3& dir, btScalar maxT, SweepContact& out) {
    const btMatrix3x3& basis = box.pose.getBasis();
    const int up = uprightAxis(basis);
    // The same false as for a miss: only sweepSupported tells the two apart, and it also checks
    // the kind, which is not checked here.
    if (up < 0) return false;
    // In the box's frame the capsule's segment lies along the box's upright axis, so the box
    // grown by the segment is a taller box, and the sweep is a sphere's: a ray against that box
    // rounded by the radius.
    const btVector3 rel = centre - box.pose.getOrigin();
    const btVector3 p(basis.tdotx(rel), basis.tdoty(rel), basis.tdotz(rel));
    const btVector3 v(basis.tdotx(dir), basis.tdoty(dir), basis.tdotz(dir));
    btVector3 grown = box.halfExtents;
    grown[up] += halfSegment;
    const btScalar r = radius;

    auto touch = [&](btScalar t, const btVector3& c) {
        const btVector3 q = clampToBox(c, grown);
        btVector3 n = c - q;
        const btScalar len = n.length();
        if (len > kTiny) {
            n /= len;
        } else {
            // The centre is inside the grown box: out through the nearest face.
            int axis = 0;
            btScalar least = BT_LARGE_FLOAT;
            for (int i = 0; i < 3; ++i) {
                btScalar depth = grown[i] - std::fabs(c[i]);
                if (depth < least) {
                    least = depth;
                    axis = i;
                }
            }
            n.setZero();
            n[axis] = c[axis] >= 0 ? btScalar(1) : btScalar(-1);
        }
        // On the box itself: the segment's part of the grown box comes off along the upright axis.
        btVector3 point = q;
        // With a box half height of 1 and halfSegment 0.5, a centre at height 1.3 has q at 1.3 but
        // touches the box at 1, its top.
        point[up] = btClamped(c[up], -box.halfExtents[up], box.halfExtents[up]);
        out.distance = t;
        out.normal = basis * n;
        out.point = box.pose.getOrigin() + basis * point;
    };

    // Must come before the ray: raySegmentCapsule below expects a start outside the rounding.
    if ((p - clampToBox(p, grown)).length2() <= r * r) {
        touch(0, p);
        return true;
    }
    // The ray against the grown box enlarged by the radius on every side.
    btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    // The enlarged box contains the rounded one, so a ray that misses it misses both.
    for (int i = 0; i < 3; ++i) {
        const btScalar h = grown[i] + r;
        if (std::fabs(v[i]) < kTiny) {
            if (p[i] < -h || p[i] > h) return false;
            continue;
        }
        btScalar t1 = (-h - p[i]) / v[i];
        btScalar t2 = (h - p[i]) / v[i];
        if (t1 > t2) std::swap(t1, t2);
        tNear = btMax(tNear, t1);
        tFar = btMin(tFar, t2);
        if (tNear > tFar) return false;
    }
    if (tFar < 0 || tNear > maxT) return false;
    // Outside the rounded box, the start may still be inside the enlarged one, by an edge or corner.
    const btScalar entry = btMax(tNear, btScalar(0));
    const btVector3 e = p + v * entry;
    int outside[3];
    int count = 0;
    for (int i = 0; i < 3; ++i)
        if (e[i] < -grown[i] || e[i] > grown[i]) outside[count++] = i;
    // Outside on one axis, the rounded and enlarged boxes share the same flat face, so the entry
    // is exact. With grown 1 and r 0.3, (-1.3, 0.2, 0) is on a face, while (-1.3, 1.1, 0) is by an
    // edge where the enlarged box sticks out.
    if (count <= 1) {
        touch(entry, e);
        return true;
    }
    // By an edge or a corner: the rounding there is a capsule around each edge that meets it.
    btVector3 corner;
    for (int i = 0; i < 3; ++i) corner[i] = e[i] < 0 ? -grown[i] : grown[i];
    btScalar best = BT_LARGE_FLOAT;
    auto edge = [&](int along) {
        btVector3 a = corner, b = corner;
        a[along] = -grown[along];
        b[along] = grown[along];
        btScalar t;
        if (raySegmentCapsule(a, b, r, p, v, maxT, t) && t < best) best = t;
    };
    if (count == 2) {
        // The axis numbers add up to 3, so this is the remaining one, along which the edge runs:
        // outside on 0 and 2 gives 1.
        edge(3 - outside[0] - outside[1]);
    } else {
        for (int along = 0; along < 3; ++along) edge(along);
    }
    if (best == BT_LARGE_FLOAT) return false;
    touch(best, p + v * best);
    return true;
}

bool rayShape(const WorldShape& shape, const btVector3& origin, const btVector3& dir, btScalar maxT, btScalar& t,
              btVector3& normal) {
    switch (shape.kind) {
    case Collider::Kind::Box: return rayBox(shape, origin, dir, maxT, t, normal);
    case Collider::Kind::Sphere: return raySphere(shape.pose.getOrigin(), shape.radius, origin, dir, maxT, t, normal);
    case Collider::Kind::Capsule: return rayCapsule(shape, origin, dir, maxT, t, normal);
    }
    // A kind without a case counts as a miss; pointShapeDistance reports it as BT_LARGE_FLOAT
    // away.
    return false;
}

btScalar pointShapeDistance(const WorldShape& shape, const btVector3& point) {
    switch (shape.kind) {
    case Collider::Kind::Box: {
        const btMatrix3x3& basis = shape.pose.getBasis();
        btVector3 rel = point - shape.pose.getOrigin();
        // Signed distance past the faces on each axis. Outside, the positive parts form the
        // distance; inside, the largest (least negative) value is the nearest face. With half
        // extents of 1, (4, 5, 0) gives q = (3, 4, -1) and 5, while (0.5, 0, 0) gives -0.5.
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
    // The detector keeps pointers to both solvers, so they must outlive it. GJK measures separated
    // shapes; EPA supplies the depth when they overlap.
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
