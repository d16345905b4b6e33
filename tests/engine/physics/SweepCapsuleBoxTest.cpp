#include "engine/physics/ShapeQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace sneak {
namespace {

/// The capsule of the tests: 1.8 m tall with a 0.3 m radius.
constexpr btScalar kHalfSegment = 0.6f;
constexpr btScalar kRadius = 0.3f;

WorldShape box(btVector3 centre, btVector3 half, btQuaternion rotation = btQuaternion::getIdentity()) {
    WorldShape b;
    b.kind = Collider::Kind::Box;
    b.pose = btTransform(rotation, centre);
    b.halfExtents = half;
    return b;
}

/// Gap between the capsule centred at `c` and the box, found by sampling the capsule's segment.
btScalar gap(const WorldShape& b, const btVector3& c) {
    btScalar best = BT_LARGE_FLOAT;
    for (int k = 0; k <= 200; ++k) {
        const btVector3 p = c + btVector3(0, -kHalfSegment + 2 * kHalfSegment * btScalar(k) / 200, 0);
        best = btMin(best, pointShapeDistance(b, p));
    }
    return best - kRadius;
}

TEST(SweepCapsuleBoxTest, TouchesFacesEdgesAndCornersWhereTheGeometrySays) {
    const btScalar s3 = std::sqrt(btScalar(3));
    const btVector3 diagonal = btVector3(1, 1, 1) / s3;
    struct Case {
        const char* what;
        WorldShape b;
        btVector3 centre;
        btVector3 dir;
        btScalar length;
        bool touches;
        btScalar distance;
        btVector3 normal;
    };
    const Case cases[] = {
        // A wall's face straight ahead: the centre stops a radius short of it.
        {"wall face", box({3, 1, 0}, {0.5f, 1, 5}), {0, 1, 0}, {1, 0, 0}, 5, true, 2.2f, {-1, 0, 0}},
        // Falling onto a floor: the bottom of the round end meets the top.
        {"floor", box({0, -0.5f, 0}, {20, 0.5f, 20}), {0, 2, 0}, {0, -1, 0}, 3, true, 1.1f, {0, 1, 0}},
        // Passing 0.2 m from a wall's vertical edge: the rounded side meets the edge.
        {"vertical edge",
         box({0, 1, 0}, {0.5f, 1, 0.5f}),
         {-3, 1, 0.7f},
         {1, 0, 0},
         5,
         true,
         3 - 0.5f - std::sqrt(0.05f),
         btVector3(-std::sqrt(0.05f), 0, 0.2f) / 0.3f},
        // Passing 0.31 m from it: nothing.
        {"edge missed", box({0, 1, 0}, {0.5f, 1, 0.5f}), {-3, 1, 0.81f}, {1, 0, 0}, 5, false, 0, {0, 0, 0}},
        // Down a diagonal onto a corner: the lower round end meets it.
        {"corner", box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
         btVector3(0.5f, 0.5f, 0.5f) + diagonal * 2 + btVector3(0, 0.6f, 0), -diagonal, 3, true, 1.7f, diagonal},
        // Coming in by a corner, nearly along the top edge that runs along z: it touches that edge
        // (round end against edge) well past the corner.
        {"edge past a corner",
         box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
         {0.75f, 1.35f, 1.5f},
         btVector3(-0.02f, -0.02f, -1).normalized(),
         3,
         true,
         (0.25f - 0.3f / std::sqrt(btScalar(2))) / 0.02f * btVector3(0.02f, 0.02f, 1).length(),
         btVector3(1, 1, 0).normalized()},
        // A box turned a quarter about the vertical: its long side faces the capsule.
        {"turned box",
         box({0, 1, 0}, {0.5f, 1, 3}, btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI)),
         {0, 1, -5},
         {0, 0, 1},
         5,
         true,
         4.2f,
         {0, 0, -1}},
        // Too short to get there.
        {"out of reach", box({3, 1, 0}, {0.5f, 1, 5}), {0, 1, 0}, {1, 0, 0}, 2, false, 0, {0, 0, 0}},
        // Moving away from a wall it does not touch.
        {"moving away", box({3, 1, 0}, {0.5f, 1, 5}), {0, 1, 0}, {-1, 0, 0}, 5, false, 0, {0, 0, 0}},
        // Already pressed 1 cm into the wall: touching at once, pushed back out of it.
        {"overlapping", box({3, 1, 0}, {0.5f, 1, 5}), {2.21f, 1, 0}, {0, 0, 1}, 1, true, 0, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sweepSupported(c.b));
        SweepContact touch;
        const bool touched = sweepCapsuleBox(c.centre, kHalfSegment, kRadius, c.b, c.dir, c.length, touch);
        ASSERT_EQ(touched, c.touches);
        if (!touched) continue;
        EXPECT_NEAR(touch.distance, c.distance, 1e-4f);
        EXPECT_GT(touch.normal.dot(c.normal), 1 - 1e-4f);
        // The reported point is on the box's surface.
        EXPECT_NEAR(pointShapeDistance(c.b, touch.point), 0, 1e-4f);
    }
}

TEST(SweepCapsuleBoxTest, TiltedBoxesAreLeftToTheGeneralSweep) {
    EXPECT_FALSE(sweepSupported(box({0, 0, 0}, {1, 1, 1}, btQuaternion(btVector3(1, 0, 0), 0.3f))));
    // A box lying on its side still has an upright axis.
    EXPECT_TRUE(sweepSupported(box({0, 0, 0}, {1, 2, 3}, btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI))));
}

TEST(SweepCapsuleBoxTest, RandomSweepsStopAtTheFirstContactThatSamplingFinds) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> u(-1, 1);
    int touches = 0;
    for (int i = 0; i < 300; ++i) {
        btQuaternion q(btVector3(0, 1, 0), u(rng) * SIMD_PI);
        if (i % 4 == 0) q = q * btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
        const WorldShape b =
            box({u(rng), u(rng), u(rng)},
                {0.1f + 1.4f * std::fabs(u(rng)), 0.1f + 1.4f * std::fabs(u(rng)), 0.1f + 1.4f * std::fabs(u(rng))}, q);
        const btVector3 from(3 * u(rng), 3 * u(rng), 3 * u(rng));
        btVector3 dir(u(rng), i % 2 ? 0 : u(rng), u(rng));
        if (dir.length() < 0.1f || gap(b, from) < 0.01f) continue;
        dir.normalize();
        const btScalar length = 4 * std::fabs(u(rng));
        SweepContact touch;
        const bool touched = sweepCapsuleBox(from, kHalfSegment, kRadius, b, dir, length, touch);
        const btScalar end = touched ? touch.distance : length;
        SCOPED_TRACE(i);
        // Nothing is touched before the reported distance ...
        for (int k = 0; k < 100; ++k) ASSERT_GT(gap(b, from + dir * (end * btScalar(k) / 100)), -1e-4f);
        if (!touched) continue;
        ++touches;
        // ... and at it the capsule just touches.
        EXPECT_NEAR(gap(b, from + dir * touch.distance), 0, 2e-3f);
        EXPECT_LT(touch.normal.dot(dir), 0);
    }
    EXPECT_GT(touches, 10);
}

} // namespace
} // namespace sneak
