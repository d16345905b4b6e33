#pragma once
// Exact ray tests and distances against collider shapes placed in the world.
// Rays are analytic (no Bullet casts): the world's ray queries stay well under a microsecond per
// shape. Shape-against-shape distances use Bullet's GJK/EPA.

#include "engine/physics/PhysicsInternal.h"

namespace sneak {

/// Entry of the ray `origin + t·dir` (unit `dir`) into `shape` for t in [0, maxT]. A ray starting
/// inside the shape does not hit it. On a hit, `t` and the outward unit `normal` are set.
bool rayShape(const WorldShape& shape, const btVector3& origin, const btVector3& dir, btScalar maxT, btScalar& t,
              btVector3& normal);

/// Where an upright capsule swept along a straight line first touches a box.
struct SweepContact {
    /// How far the capsule's centre travelled to the touch. [Units: m]
    btScalar distance = 0;
    /// Unit normal of the box at the touch, pointing towards the capsule.
    btVector3 normal{0, 1, 0};
    /// Point of the box's surface that the capsule touches.
    btVector3 point{0, 0, 0};
};
/// Sweeps the upright capsule (`centre`, world-y segment of ±`halfSegment`, `radius`) along the
/// unit `dir` for `maxT` against `box`, exactly. False when it touches nothing. A capsule already
/// touching or overlapping the box touches it at distance 0 (the normal then points from the box
/// to the capsule). Only for boxes one of whose axes stays upright (`sweepSupported`).
bool sweepCapsuleBox(const btVector3& centre, btScalar halfSegment, btScalar radius, const WorldShape& box,
                     const btVector3& dir, btScalar maxT, SweepContact& out);
/// True for a box that sweepCapsuleBox handles: one of its axes is the world's up axis.
bool sweepSupported(const WorldShape& box);

/// Distance from `point` to the surface of `shape`; negative inside.
btScalar pointShapeDistance(const WorldShape& shape, const btVector3& point);

/// Closest points of two convex shapes.
struct ConvexContact {
    /// Signed distance: negative when the shapes overlap. [Units: m]
    btScalar distance = 0;
    /// Unit normal on B, pointing towards A.
    btVector3 normalOnB{0, 1, 0};
    /// Closest point on B.
    btVector3 pointOnB{0, 0, 0};
};
/// False when GJK finds no result (degenerate shapes).
bool convexContact(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
                   ConvexContact& out);

/// True when two boxes overlap (inclusive).
inline bool aabbOverlap(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
    return minA.x() <= maxB.x() && maxA.x() >= minB.x() && minA.y() <= maxB.y() && maxA.y() >= minB.y() &&
           minA.z() <= maxB.z() && maxA.z() >= minB.z();
}

} // namespace sneak
