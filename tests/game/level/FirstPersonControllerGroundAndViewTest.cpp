// The player on a slope, the still camera without head bob, and the stamina display's lag.
#include "tests/game/level/FirstPersonControllerTest.h"

#include "engine/core/Camera.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/PointerHold.h"
#include "engine/ui/Slider.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace sneak::testing {
namespace {

// Drives the player through the cross-platform axes and buttons and compares the controller's
// velocity, the camera's local position and the stamina slider frame by frame. Each test first
// places the player and lets him settle on the ground, since the expected values hold only from a
// grounded start.
CrossPlatformInputManager& crossPlatform(LevelFixture& fx) { return *fx.engine().service<CrossPlatformInputManager>(); }
CharacterController& controllerOf(FirstPersonController& p) { return *p.getComponent<CharacterController>(); }

// Moving the transform does not by itself ground the controller, so twenty frames run for it to
// come to rest before the state is checked.
void settleAt(LevelFixture& fx, Vec3 position) {
    fx.player().transform().setPosition(position);
    fx.step(20);
    ASSERT_TRUE(controllerOf(fx.player()).isGrounded());
}

TEST_F(FirstPersonControllerTest, WalkingUpAThirtyDegreeRampFollowsItsSlope) {
    // A ramp 20 m long rising towards +z, its foot level with the ground at z ≈ -68.6.
    nlohmann::json level = nlohmann::json::parse(LevelFixture::levelText());
    // The turn of -30 degrees about x raises the far end. The middle of the near end lies at 4.5 -
    // 10·sin 30° = -0.5, which puts its top edge just below the ground, so there is no step to
    // climb.
    level["objects"].push_back({{"name", "Ramp"},
                                {"transform", {{"position", {20, 4.5, -60}}, {"rotation", {-30, 0, 0}}}},
                                {"components", {{{"type", "BoxCollider"}, {"size", {4, 1, 20}}}}}});
    ASSERT_TRUE(fx->loadJson(level.dump(), 1));
    settleAt(*fx, Vec3(20, 0.95f, -72));
    const float startHeight = player().transform().position().y;

    crossPlatform(*fx).setAxis("Vertical", 1.0f);
    // At 3 m/s this is 12 m of walking. About 3.4 m go on level ground before the foot, which
    // leaves some 8.6 m of slope and a rise of about 4.3 m.
    fx->stepSeconds(4.0); // well up the ramp, far from both ends
    const Vec3 v = controllerOf(player()).velocity();
    ASSERT_GT(player().transform().position().y, startHeight + 2.0f) << "the player walked up the ramp";
    ASSERT_TRUE(controllerOf(player()).isGrounded());
    // Walking speed 3 along the slope: 3·(0, sin 30°, cos 30°).
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    EXPECT_NEAR(v.y, 1.5f, 0.08f);
    EXPECT_NEAR(v.z, 2.598f, 0.08f);
}

TEST_F(FirstPersonControllerTest, WithoutHeadBobTheCameraStaysStillThroughWalkingAJumpAndALanding) {
    ASSERT_TRUE(fx->loadLevel(1));
    player().m_UseHeadBob = false;
    settleAt(*fx, Vec3(0, 0.95f, -90));
    Transform& camera = fx->engine().mainCamera()->transform();
    const Vec3 rest = camera.localPosition();

    // Compares exactly and after each frame, so even a one-frame dip fails and the message names
    // the frame.
    auto expectStill = [&](int frames, const char* during) {
        for (int i = 0; i < frames; ++i) {
            fx->step();
            ASSERT_EQ(camera.localPosition(), rest) << during << ", frame " << i;
        }
    };
    crossPlatform(*fx).setAxis("Vertical", 1.0f);
    expectStill(90, "walking");
    crossPlatform(*fx).pressButton("Jump");
    fx->step();
    crossPlatform(*fx).releaseButton("Jump");
    ASSERT_EQ(camera.localPosition(), rest);
    // The jump may need a few frames to lift the controller off. Without this wait the landing
    // loop could take the ground of the start for the landing.
    ASSERT_TRUE(fx->stepUntil([&] { return !controllerOf(player()).isGrounded(); }, 30));
    bool landed = false;
    // Ends at the landing and gives up after 120 frames, so a jump that never lands fails and does
    // not hang.
    for (int i = 0; i < 120 && !landed; ++i) {
        fx->step();
        ASSERT_EQ(camera.localPosition(), rest) << "in the air, frame " << i;
        landed = controllerOf(player()).isGrounded();
    }
    ASSERT_TRUE(landed);
    // The landing dip would run for the next frames.
    expectStill(60, "after the landing");
}

TEST_F(FirstPersonControllerTest, TheStaminaBarShowsTheStaminaOfTheFrameBeforeAsAShareOfAHundred) {
    ASSERT_TRUE(fx->loadLevel(1));
    settleAt(*fx, Vec3(0, 0.95f, -90));
    Slider& bar = *fx->object("StaminaSlider").getComponent<Slider>();
    PointerHold& runButton = *fx->object("RunButton").getComponent<PointerHold>();
    ASSERT_TRUE(runButton.press());
    for (int frame = 0; frame < 120; ++frame) {
        // Read before the step because the bar lags by one frame: with a stamina of 80 before the
        // step, the bar shows 0.8 after it, whatever the step did to the stamina.
        const float before = player().m_Stamina;
        fx->step();
        // The stamina has to change in each frame, or the old and the new value would be equal and
        // the lag could not be told.
        ASSERT_NE(player().m_Stamina, before);
        ASSERT_FLOAT_EQ(bar.value(), before / 100.0f) << "frame " << frame;
    }
    ASSERT_TRUE(runButton.release());
    for (int frame = 0; frame < 60; ++frame) {
        const float before = player().m_Stamina;
        fx->step();
        ASSERT_FLOAT_EQ(bar.value(), before / 100.0f) << "refilling, frame " << frame;
    }
}

} // namespace
} // namespace sneak::testing
