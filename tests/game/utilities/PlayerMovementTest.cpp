#include "engine/input/Input.h"
#include "game/register.h"
#include "tests/game/utilities/WalkerRig.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct PlayerMovementTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    GameObject* walker = nullptr;
    Rigidbody* body = nullptr;
    rig::PlayerMovement* move = nullptr;

    /// A floor, and the walker standing on it (or `height` above it).
    void build(float height) {
        const sneak::testing::WalkerRig rig = sneak::testing::buildWalker(fx, height, 40.0f);
        walker = rig.walker;
        body = rig.body;
        move = rig.move;
    }
    Input& input() { return *fx.engine().service<Input>(); }
};

} // namespace

TEST_F(PlayerMovementTest, GroundedJumpSetsTheLocalVerticalSpeedWithGravityOnTop) {
    build(0.0f);
    fx.step(20);
    input().keyDown("space");
    fx.step(); // the press is seen in this frame's update
    input().keyUp("space");
    fx.step(); // and used by the next physics step
    // The jump's velocity change and one step of the walker's own gravity.
    EXPECT_NEAR(body->velocity().y, 5.0f - 9.81f * 0.02f, 0.05f);
}

TEST_F(PlayerMovementTest, AJumpPressedInTheAirIsUsedUp) {
    build(3.0f);
    input().keyDown("space");
    fx.step();
    EXPECT_TRUE(move->JumpRequested);
    input().keyUp("space");
    fx.step();
    EXPECT_FALSE(move->JumpRequested);
    // Fall, land and rest: no jump happens on landing.
    float highest = -1e9f;
    for (int i = 0; i < 150; ++i) {
        fx.step();
        if (i > 60) highest = std::max(highest, body->velocity().y);
    }
    EXPECT_LT(highest, 0.5f);
    EXPECT_NEAR(walker->transform().position().y, 1.0f, 0.1f);
}

TEST_F(PlayerMovementTest, TheVerticalPartCountsTowardsTheVelocityChangeLimit) {
    build(30.0f);
    body->setVelocity({3, -10, 0});
    fx.step();
    // Airborne: limit 0.2 over |(-3, 10, 0)|; only x and z are scaled, so x loses 3·0.2/10.44.
    float expectedX = 3.0f - 3.0f * 0.2f / std::sqrt(9.0f + 100.0f);
    EXPECT_NEAR(body->velocity().x, expectedX, 0.01f);
}

TEST_F(PlayerMovementTest, TheWalkerAppliesItsOwnGravity) {
    build(5.0f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->freezeRotation());
    fx.step(10);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.02f * 11, 0.3f);
}
