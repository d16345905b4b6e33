#pragma once
// Exact yes/no overlap of two collider shapes placed in the world, for the trigger volumes.
// Boxes are the sharp boxes the character controller's sweeps see; spheres and capsules are
// exact. Each test is a few dozen multiplications: no iteration, no penetration depth.

#include "engine/physics/PhysicsInternal.h"

#include <optional>

namespace sneak {

/// True when the interiors of `a` and `b` overlap (shapes that only touch do not). Empty for a
/// pair of shapes these tests do not cover; the caller then asks Bullet.
std::optional<bool> shapesOverlap(const WorldShape& a, const WorldShape& b);

/// Squared distance between the segment `p`-`q` and the solid box `box` (0 when they meet).
btScalar segmentBoxDistance2(const WorldShape& box, const btVector3& p, const btVector3& q);
/// Squared distance between the segments `p1`-`q1` and `p2`-`q2`.
btScalar segmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2);
/// True when the interiors of two oriented boxes overlap (separating axes).
bool boxesOverlap(const WorldShape& a, const WorldShape& b);

} // namespace sneak
