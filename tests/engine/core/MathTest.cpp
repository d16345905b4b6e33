/*
 * Checks the rotation and easing helpers against results that can be worked out by hand. Angles
 * are in degrees, forward is +z, right is +x and up is +y. Rotations are compared either by
 * turning a known vector or by the size of a quaternion dot product, since q and -q are the same
 * rotation.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

using namespace sneak;

namespace {
void expectVec(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(MathTest, PositiveYawTurnsForwardTowardsRight) { expectVec(fromEuler(0, 90, 0) * vec3::forward, {1, 0, 0}); }

TEST(MathTest, PositivePitchTiltsForwardDown) { expectVec(fromEuler(90, 0, 0) * vec3::forward, {0, -1, 0}); }

TEST(MathTest, RollIsAppliedFirstThenPitchThenYaw) {
    Quat q = fromEuler(30, 40, 50);
    // A product applies its rightmost factor first, so the 50 degree roll comes before the pitch
    // and the yaw.
    Quat manual = angleAxis(40, vec3::up) * angleAxis(30, vec3::right) * angleAxis(50, vec3::forward);
    EXPECT_NEAR(std::abs(dot(q, manual)), 1.0f, 1e-6f);
}

TEST(MathTest, EulerAnglesRoundTripIntoTheRange0To360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}},
        {{-10, -90, 0}, {350, 270, 0}}, // negative angles come back in [0, 360)
        {{45, 400, 0}, {45, 40, 0}},    // a full turn is dropped
        {{0, 180, 0}, {0, 180, 0}},     {{80, 10, 200}, {80, 10, 200}},
    };
    for (auto& c : cases) {
        Vec3 e = toEuler(fromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // Compare rotations, and the angles where they are unambiguous.
        EXPECT_NEAR(std::abs(dot(fromEuler(e), fromEuler(c.in))), 1.0f, 1e-5f);
        expectVec(e, c.out, 1e-3f);
    }
}

TEST(MathTest, NlerpClampsItsParameter) {
    Quat a = identityQuat(), b = fromEuler(0, 90, 0);
    EXPECT_NEAR(std::abs(dot(nlerp(a, b, -1.0f), a)), 1.0f, 1e-6f);
    EXPECT_NEAR(std::abs(dot(nlerp(a, b, 2.0f), b)), 1.0f, 1e-6f);
    // Halfway between no turn and 90 degrees is 45.
    EXPECT_NEAR(angleBetween(nlerp(a, b, 0.5f), a), 45.0f, 1e-3f);
}

TEST(MathTest, LookRotationFacesTheDirection) {
    expectVec(lookRotation({1, 0, 0}) * vec3::forward, {1, 0, 0});
    expectVec(lookRotation({0, 0, -1}) * vec3::up, {0, 1, 0});
    // A zero direction has no facing, and the result is the default forward. Straight up is
    // parallel to the up axis and still has to be faced.
    expectVec(lookRotation({0, 0, 0}) * vec3::forward, {0, 0, 1});
    expectVec(lookRotation({0, 1, 0}) * vec3::forward, {0, 1, 0});
}

TEST(MathTest, EaseInOutIsSymmetricAndClamped) {
    EXPECT_FLOAT_EQ(easeInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(easeInOut(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(easeInOut(2.0f), 1.0f);
    // Symmetry means that the values at t and 1 - t add up to 1.
    EXPECT_NEAR(easeInOut(0.25f) + easeInOut(0.75f), 1.0f, 1e-6f);
}

TEST(MathTest, AngleAxisWithZeroAxisIsIdentity) {
    EXPECT_NEAR(std::abs(dot(angleAxis(30, {0, 0, 0}), identityQuat())), 1.0f, 1e-6f);
}
