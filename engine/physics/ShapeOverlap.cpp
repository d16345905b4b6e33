#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

constexpr btScalar kTiny = btScalar(1e-12);

/// The end points of a sphere's or capsule's core segment (a sphere's is one point).
void coreSegment(const WorldShape& s, btVector3& p, btVector3& q) {
    if (s.kind == Collider::Kind::Capsule) {
        const btVector3 axis = s.pose.getBasis().getColumn(s.axis) * s.halfSegment;
        p = s.pose.getOrigin() - axis;
        q = s.pose.getOrigin() + axis;
    } else {
        p = q = s.pose.getOrigin();
    }
}

btVector3 toLocal(const WorldShape& s, const btVector3& p) {
    const btMatrix3x3& basis = s.pose.getBasis();
    const btVector3 rel = p - s.pose.getOrigin();
    return btVector3(basis.tdotx(rel), basis.tdoty(rel), basis.tdotz(rel));
}

} // namespace

btScalar segmentBoxDistance2(const WorldShape& box, const btVector3& p, const btVector3& q) {
    // In the box's frame the squared distance along the segment is a sum of per-axis terms, each
    // zero inside the slab and a square outside: one quadratic between the points where the
    // segment crosses a face plane. The least of the pieces' minima is exact.
    const btVector3 a = toLocal(box, p);
    const btVector3 d = toLocal(box, q) - a;
    const btVector3& h = box.halfExtents;
    btScalar cuts[8];
    int count = 0;
    cuts[count++] = 0;
    cuts[count++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) continue;
        for (btScalar face : {-h[i], h[i]}) {
            const btScalar t = (face - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[count++] = t;
        }
    }
    // At most eight: sorted in place.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    btScalar best = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < count; ++k) {
        const btScalar t0 = cuts[k], t1 = cuts[k + 1];
        const btScalar mid = (t0 + t1) / 2;
        // Each axis outside its slab over this piece adds (e + t·d)², e the offset to the face.
        btScalar e[3];
        bool outside[3];
        btScalar dd = 0, de = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar c = a[i] + mid * d[i];
            outside[i] = c > h[i] || c < -h[i];
            e[i] = c > h[i] ? a[i] - h[i] : a[i] + h[i];
            if (!outside[i]) continue;
            dd += d[i] * d[i];
            de += d[i] * e[i];
        }
        const btScalar t = dd > kTiny ? btClamped(-de / dd, t0, t1) : t0;
        btScalar sum = 0;
        for (int i = 0; i < 3; ++i) {
            if (!outside[i]) continue;
            const btScalar v = e[i] + t * d[i];
            sum += v * v;
        }
        best = btMin(best, sum);
    }
    return best;
}

btScalar segmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
    // The closest points of two segments (Ericson, Real-Time Collision Detection, 5.1.9).
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return r.length2();
    if (a <= kTiny) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

bool boxesOverlap(const WorldShape& A, const WorldShape& B) {
    // Separating axes (Gottschalk): the three face normals of each box and the nine cross
    // products of their edges. Touching along an axis is separated.
    const btMatrix3x3& ba = A.pose.getBasis();
    const btMatrix3x3& bb = B.pose.getBasis();
    const btVector3& ha = A.halfExtents;
    const btVector3& hb = B.halfExtents;
    btScalar R[3][3], absR[3][3];
    // Near-parallel edges make a cross product vanish; the small term keeps that axis from
    // separating what the face axes already decide.
    constexpr btScalar kParallel = btScalar(1e-6);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = ba.getColumn(i).dot(bb.getColumn(j));
            absR[i][j] = std::fabs(R[i][j]) + kParallel;
        }
    const btVector3 tw = B.pose.getOrigin() - A.pose.getOrigin();
    const btScalar t[3] = {ba.getColumn(0).dot(tw), ba.getColumn(1).dot(tw), ba.getColumn(2).dot(tw)};
    for (int i = 0; i < 3; ++i) {
        const btScalar rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) >= ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

std::optional<bool> shapesOverlap(const WorldShape& a, const WorldShape& b) {
    using Kind = Collider::Kind;
    const bool aRound = a.kind == Kind::Sphere || a.kind == Kind::Capsule;
    const bool bRound = b.kind == Kind::Sphere || b.kind == Kind::Capsule;
    if (a.kind == Kind::Box && b.kind == Kind::Box) return boxesOverlap(a, b);
    btVector3 p, q;
    if (aRound && bRound) {
        btVector3 p2, q2;
        coreSegment(a, p, q);
        coreSegment(b, p2, q2);
        const btScalar r = a.radius + b.radius;
        return segmentSegmentDistance2(p, q, p2, q2) < r * r;
    }
    if (aRound && b.kind == Kind::Box) {
        coreSegment(a, p, q);
        return segmentBoxDistance2(b, p, q) < a.radius * a.radius;
    }
    if (bRound && a.kind == Kind::Box) {
        coreSegment(b, p, q);
        return segmentBoxDistance2(a, p, q) < b.radius * b.radius;
    }
    return std::nullopt;
}

} // namespace sneak
