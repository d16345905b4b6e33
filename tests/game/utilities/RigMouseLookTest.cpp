#include "engine/input/Input.h"
#include "game/register.h"
#include "game/utilities/PlayerMovement.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct RigMouseLookTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    rig::FreeLook* look = nullptr;
    void build(Vec2 smoothing = {2, 2}, Vec2 limits = {360, 180}) {
        GameObject& view = fx.scene().createObject("View");
        look = &view.addComponent<rig::FreeLook>();
        look->LookSmoothing = smoothing;
        look->LookLimits = limits;
        fx.step();
    }
    /// One frame with raw mouse axes (x, y); the axes are 0.1 per pixel, "Mouse Y" counts up while
    /// screen pixels count down.
    void frame(float x, float y) {
        fx.engine().service<Input>()->mouseMove(x * 10.0f, -y * 10.0f);
        fx.step();
    }
};

} // namespace

TEST_F(RigMouseLookTest, OneFrameOfInputEasesTowardsFourTimesIt) {
    build();
    frame(1, 0);
    EXPECT_NEAR(look->LookTotal.x, 2.0f, 1e-4f);
    frame(0, 0);
    EXPECT_NEAR(look->LookTotal.x, 3.0f, 1e-4f);
    frame(0, 0);
    EXPECT_NEAR(look->LookTotal.x, 3.5f, 1e-4f);
}

TEST_F(RigMouseLookTest, ZeroSmoothingGivesNoLookAndNegativeFreezes) {
    build({0, -1});
    frame(1, 1);
    frame(1, 1);
    EXPECT_FLOAT_EQ(look->LookTotal.x, 0.0f); // input × 0 smoothing
    EXPECT_FLOAT_EQ(look->LookSmoothed.y, 0.0f);
    EXPECT_FLOAT_EQ(look->LookTotal.y, 0.0f);
}

TEST_F(RigMouseLookTest, PitchIsHeldAtTheLimitWhileEachFrameOvershoots) {
    build({1, 1});
    for (int i = 0; i < 100; ++i) frame(0, 1);
    EXPECT_FLOAT_EQ(look->LookTotal.y, 90.0f);
    // Applied this frame: -(90 + 2) degrees about the view's right axis.
    Vec3 fwd = look->transform().forward();
    float pitchUp = std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * kRadToDeg;
    EXPECT_GT(std::abs(fwd.z) + std::abs(fwd.x), 0.0f);
    EXPECT_NEAR(pitchUp, 88.0f, 0.5f); // 92 degrees up tips over the top: 88 from the horizon
}

TEST_F(RigMouseLookTest, YawWithoutLimitGrowsWithoutBound) {
    build({1, 1});
    for (int i = 0; i < 300; ++i) frame(1, 0);
    EXPECT_NEAR(look->LookTotal.x, 600.0f, 1e-2f);
}
