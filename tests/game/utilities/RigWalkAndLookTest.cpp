// The rig's walker along a turned view with its velocity-change limits, and the free look's split
// of yaw and pitch between body and view, and its pitch overshoot read as a full angle.
#include "engine/input/Input.h"
#include "game/register.h"
#include "tests/game/utilities/WalkerRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct RigWalkTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    Rigidbody* body = nullptr;
    rig::PlayerMovement* move = nullptr;

    /// A walker `height` above a floor, its view turned 90° to the right (looking along +x).
    void build(float height) {
        const sneak::testing::WalkerRig rig = sneak::testing::buildWalker(fx, height, 200.0f, 90.0f);
        body = rig.body;
        move = rig.move;
        // Forward held until the smoothed axis is full, with no speed to walk at yet.
        move->MoveSpeed = 0.0f;
        fx.engine().service<Input>()->keyDown("w");
        fx.step(60);
        ASSERT_FLOAT_EQ(fx.engine().service<Input>()->getAxis("Vertical"), 1.0f);
        move->MoveSpeed = 8.0f;
    }
};

TEST_F(RigWalkTest, OnTheGroundForwardAlongATurnedViewGainsAtMostOnePerStepUpToMoveSpeedAlongX) {
    build(0.0f);
    ASSERT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f);
    float before = body->velocity().x;
    for (int i = 0; i < 6; ++i) {
        fx.step();
        const float gain = body->velocity().x - before;
        // Floor friction may take a little of it.
        EXPECT_LE(gain, 1.0f + 1e-3f) << "step " << i;
        EXPECT_GT(gain, 0.8f) << "step " << i;
        before = body->velocity().x;
    }
    fx.step(50);
    EXPECT_NEAR(body->velocity().x, 8.0f, 0.05f);
    EXPECT_NEAR(body->velocity().z, 0.0f, 0.05f);
}

TEST_F(RigWalkTest, InTheAirTheGainPerStepIsAFifth) {
    build(100.0f);
    for (int i = 0; i < 10; ++i) {
        // No fall speed, so the whole change is horizontal.
        const Vec3 v = body->velocity();
        body->setVelocity({v.x, 0.0f, v.z});
        fx.step();
        EXPECT_NEAR(body->velocity().x - v.x, 0.2f, 1e-3f) << "step " << i;
        EXPECT_NEAR(body->velocity().z, 0.0f, 1e-3f) << "step " << i;
    }
}

struct RigLookTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    /// One frame with raw mouse axes (x, y); 0.1 per pixel, "Mouse Y" counts up.
    void frame(float x, float y) {
        fx.engine().service<Input>()->mouseMove(x * 10.0f, -y * 10.0f);
        fx.step();
    }
};

bool sameDirection(Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-3f; }

TEST_F(RigLookTest, FromATurnedStartTheBodyTakesTheYawAndTheViewThePitch) {
    GameObject& bodyObject = fx.scene().createObject("Body");
    bodyObject.transform().setLocalRotation(fromEuler(0.0f, 30.0f, 0.0f));
    GameObject& view = fx.scene().createObject("View", &bodyObject);
    view.transform().setLocalRotation(fromEuler(10.0f, 0.0f, 0.0f));
    auto& look = view.addComponent<rig::FreeLook>();
    look.LookSmoothing = {1, 1};
    look.Body.reset(&bodyObject);
    fx.step();
    for (int i = 0; i < 5; ++i) frame(3, 2); // 6° of yaw and 4° of pitch a frame
    ASSERT_NEAR(look.LookTotal.x, 30.0f, 1e-3f);
    ASSERT_NEAR(look.LookTotal.y, 20.0f, 1e-3f);

    const Quat bodyExpected = fromEuler(0.0f, 60.0f, 0.0f);
    EXPECT_TRUE(sameDirection(bodyObject.transform().forward(), bodyExpected * vec3::forward));
    EXPECT_TRUE(sameDirection(bodyObject.transform().up(), vec3::up));
    // The view keeps no yaw of its own: pitched up 20° from its 10° down, under the body.
    const Quat viewLocalExpected = fromEuler(-10.0f, 0.0f, 0.0f);
    EXPECT_TRUE(sameDirection(view.transform().localRotation() * vec3::forward, viewLocalExpected * vec3::forward));
    EXPECT_TRUE(sameDirection(view.transform().forward(), bodyExpected * viewLocalExpected * vec3::forward));
}

TEST_F(RigLookTest, PushingAgainstThePitchLimitTipsTheViewPastStraightUp) {
    GameObject& view = fx.scene().createObject("View");
    auto& look = view.addComponent<rig::FreeLook>();
    look.LookSmoothing = {1, 1};
    fx.step();
    for (int i = 0; i < 100; ++i) frame(0, 1);
    EXPECT_FLOAT_EQ(look.LookTotal.y, 90.0f);
    // 92° up from the horizon, over the top: the view looks up and slightly backwards.
    const Vec3 f = view.transform().forward();
    const float elevation = std::atan2(f.y, f.z) * kRadToDeg;
    EXPECT_NEAR(elevation, 92.0f, 0.05f);
    EXPECT_NEAR(f.x, 0.0f, 1e-4f);
}

} // namespace
