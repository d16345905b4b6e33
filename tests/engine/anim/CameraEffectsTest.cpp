/*
 * Drives the camera effects with known times and distances and checks the offsets and field of
 * view they give. CurveControlledBob is called directly and returns a head position, while
 * LerpControlledBob and FOVKick run as sequences started on a behaviour and advanced by the
 * engine's steps. The dip is read back through offset(), whereas the kick changes the camera's own
 * settings. An effect that takes the camera must be set up with it before use.
 */
#include "engine/anim/CurveControlledBob.h"
#include "engine/anim/FOVKick.h"
#include "engine/anim/LerpControlledBob.h"
#include "engine/core/Camera.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

/// A behaviour that owns the effects, as the player's controller does.
struct EffectsHolder : Behaviour {
    // Kept in the behaviour that starts their sequences, because a sequence goes on using the
    // effect's state over many frames.
    LerpControlledBob jumpBob;
    FOVKick fovKick;
};

class CameraEffectsFixture : public ::testing::Test {
protected:
    CameraEffectsFixture() {
        GameObject& player = fx.scene().createObject("Player");
        GameObject& head = fx.scene().createObject("Head", &player);
        // The rest position that a head bob has to start from and return to; the tests below
        // expect this 0.8.
        head.transform().setLocalPosition({0, 0.8f, 0});
        camera = &head.addComponent<Camera>();
        holder = &player.addComponent<EffectsHolder>();
        // Lets the new components start before a test uses them.
        fx.step();
    }
    testing::SceneFixture fx;
    Camera* camera = nullptr;
    EffectsHolder* holder = nullptr;
};

using CurveControlledBobTest = CameraEffectsFixture;

TEST_F(CurveControlledBobTest, StandingStillKeepsTheRestPosition) {
    CurveControlledBob bob;
    // Takes the rest position from the camera, so the camera must already be in place.
    bob.setup(*camera, 1.5f);
    EXPECT_EQ(bob.doHeadBob(0.0f, 0.02f), Vec3(0, 0.8f, 0));
}

TEST_F(CurveControlledBobTest, HeadDipsOncePerStepAndSwaysOncePerStrideWithinItsRanges) {
    CurveControlledBob bob;
    const float interval = 1.5f;
    bob.setup(*camera, interval);
    const float speed = 3.0f, dt = 0.02f; // 0.06 m per step of the cycle
    std::vector<Vec3> path;
    // Stores offsets from the rest position. At 0.06 m per update, 100 updates cover 6 m, which is
    // four steps of 1.5 m.
    for (int i = 0; i < 100; ++i) path.push_back(bob.doHeadBob(speed, dt) - Vec3(0, 0.8f, 0)); // 6 m, two strides
    float maxX = 0, maxY = 0;
    for (const Vec3& p : path) {
        maxX = std::max(maxX, std::abs(p.x));
        maxY = std::max(maxY, std::abs(p.y));
        EXPECT_EQ(p.z, 0.0f);
    }
    // The samples may miss the exact peak of the curve, hence the margin.
    EXPECT_NEAR(maxX, bob.horizontalRange, 0.01f);
    EXPECT_NEAR(maxY, bob.verticalRange, 0.01f);
    const int perStep = static_cast<int>(interval / (speed * dt)); // 25 updates
    // Compares updates 10 and 35. The sideways swing takes twice as long, so it is mirrored at 35
    // and repeats at 60.
    EXPECT_NEAR(path[10].y, path[10 + perStep].y, 1e-4f) << "vertical period is one step";
    EXPECT_NEAR(path[10].x, -path[10 + perStep].x, 1e-4f) << "sideways swings the other way on the next step";
    EXPECT_NEAR(path[10].x, path[10 + 2 * perStep].x, 1e-4f);
}

TEST_F(CurveControlledBobTest, UsesTheEngineStepTimeWhenNoneIsGiven) {
    // Two equal bobs, because each call moves the cycle on and a second call on the same one would
    // give a later position.
    CurveControlledBob a, b;
    a.setup(*camera, 1.0f);
    b.setup(*camera, 1.0f);
    fx.step();
    EXPECT_EQ(a.doHeadBob(2.0f), b.doHeadBob(2.0f, fx.engine().time().deltaTime));
}

using LerpControlledBobTest = CameraEffectsFixture;

TEST_F(LerpControlledBobTest, DipsToItsDepthAndComesBackOverTwiceItsDuration) {
    LerpControlledBob& bob = holder->jumpBob;
    bob.bobDuration = 0.2f;
    bob.bobAmount = 0.1f;
    // Going down takes 0.2 s and coming back another 0.2 s.
    holder->startSequence(bob.doBobCycle(holder->time()));
    EXPECT_EQ(bob.offset(), 0.0f);
    fx.stepSeconds(0.2);
    EXPECT_NEAR(bob.offset(), 0.1f, 0.005f);
    fx.engine().setTimeScale(0.0f);
    fx.stepSeconds(1.0);
    EXPECT_NEAR(bob.offset(), 0.1f, 0.005f) << "a paused game holds the dip";
    fx.engine().setTimeScale(1.0f);
    fx.stepSeconds(0.1);
    EXPECT_GT(bob.offset(), 0.0f);
    EXPECT_LT(bob.offset(), 0.1f);
    // With the 0.1 s before it this makes 0.22 s, just past the way back. The offset must then be
    // exactly 0 and the sequence gone.
    fx.stepSeconds(0.12);
    EXPECT_EQ(bob.offset(), 0.0f);
    EXPECT_EQ(fx.engine().scheduler().runningSequenceCount(), 0u);
}

TEST_F(LerpControlledBobTest, ANewDipTakesOverFromTheOneInProgress) {
    LerpControlledBob& bob = holder->jumpBob;
    holder->startSequence(bob.doBobCycle(holder->time()));
    // One and a half durations in, the first dip is still on its way back.
    fx.stepSeconds(bob.bobDuration * 1.5f);
    holder->startSequence(bob.doBobCycle(holder->time()));
    // Nothing stops the first sequence from outside. It has to end by itself once the second has
    // begun, or both would write the same offset.
    fx.step(2);
    EXPECT_EQ(fx.engine().scheduler().runningSequenceCount(), 1u);
    fx.stepSeconds(bob.bobDuration * 2.0f + 0.05f);
    EXPECT_EQ(bob.offset(), 0.0f);
}

using FOVKickTest = CameraEffectsFixture;

TEST_F(FOVKickTest, WidensByItsIncreaseAndSettlesBack) {
    FOVKick& kick = holder->fovKick;
    kick.fovIncrease = 4.0f;
    kick.timeToIncrease = 0.5f;
    kick.timeToDecrease = 0.25f;
    kick.setup(*camera);
    // The resting value that both kicks are measured against.
    const float base = camera->settings.fieldOfView;
    holder->startSequence(kick.kickUp(holder->time()));
    fx.stepSeconds(0.25);
    // Half of the 0.5 s rise, so somewhere around +2. The wide bounds do not tie the test to the
    // exact shape of the curve.
    EXPECT_GT(camera->settings.fieldOfView, base + 1.0f);
    EXPECT_LT(camera->settings.fieldOfView, base + 3.0f);
    // 0.55 s in total, past the end of the rise, so the full increase must be reached.
    fx.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(camera->settings.fieldOfView, base + 4.0f);
    holder->startSequence(kick.kickDown(holder->time()));
    fx.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(camera->settings.fieldOfView, base);
    EXPECT_EQ(kick.amount(), 0.0f);
}

} // namespace
} // namespace sneak
