// The first-person look: the scheme picks the input manager, the sensitivities per frame, the
// pitch limits, and easing while game time stands still.

#include "tests/game/level/FirstPersonControllerTest.h"

#include "engine/core/Camera.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/TouchInputManager.h"
#include "game/PrefKeys.h"

#include <cmath>

namespace sneak::testing {
namespace {

class MouseLookTest : public FirstPersonControllerTest {
protected:
    void SetUp() override {
        FirstPersonControllerTest::SetUp();
        cross = fx->engine().service<CrossPlatformInputManager>();
        touch = fx->engine().service<TouchInputManager>();
        ASSERT_TRUE(cross && touch);
    }
    Transform& body() { return player().transform(); }
    Transform& camera() { return fx->object("PlayerCamera").transform(); }
    /// Turn of the player's object about the vertical axis, in degrees (it turns about no other).
    float yaw() { return yawOf(body().localRotation()); }
    static float yawOf(Quat q) { return 2.0f * std::atan2(q.y, q.w) * kRadToDeg; }
    /// Tilt of the camera's view above the horizon, in degrees (it turns about x alone).
    float pitchUp() {
        Quat q = camera().localRotation();
        return -2.0f * std::atan2(q.x, q.w) * kRadToDeg;
    }

    CrossPlatformInputManager* cross = nullptr;
    TouchInputManager* touch = nullptr;
};

TEST_F(MouseLookTest, TheSchemeChoosesTheInputManagerAndItsTurnPerFrame) {
    struct Case {
        int controlType;
        int frames;
        float yaw;   // degrees after `frames` frames of an axis value of 1
        float pitch; // degrees up
    } cases[] = {
        {0, 10, 12.5f, 8.0f}, // swipe: the touch pad, a twentieth of 25 and 16 per frame
        {1, 3, 75.0f, 48.0f}, // joystick: the cross-platform input, 25 and 16 per frame
        {2, 3, 75.0f, 48.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ControlType " + std::to_string(c.controlType));
        fx->prefs().setInt(prefkeys::kControlType, c.controlType);
        ASSERT_TRUE(fx->loadLevel(1));
        // The other manager carries a different value, which must not count.
        VirtualInput& used = c.controlType == 0 ? static_cast<VirtualInput&>(*touch) : *cross;
        VirtualInput& other = c.controlType == 0 ? static_cast<VirtualInput&>(*cross) : *touch;
        used.setAxis("Horizontal1", 1.0f);
        used.setAxis("Vertical1", 1.0f);
        other.setAxis("Horizontal1", -0.5f);
        other.setAxis("Vertical1", -0.5f);
        fx->step(c.frames);
        EXPECT_NEAR(yaw(), c.yaw, 1e-3f);
        EXPECT_NEAR(pitchUp(), c.pitch, 1e-3f);
        for (VirtualInput* input : {static_cast<VirtualInput*>(cross), static_cast<VirtualInput*>(touch)}) {
            input->clearAxis("Horizontal1");
            input->clearAxis("Vertical1");
        }
    }
}

TEST_F(MouseLookTest, PitchStopsAtTheLimitsAndTurnsBackAtOnce) {
    fx->prefs().setInt(prefkeys::kControlType, 1);
    ASSERT_TRUE(fx->loadLevel(1));
    cross->setAxis("Vertical1", 1.0f);
    fx->step(10);
    EXPECT_NEAR(pitchUp(), 90.0f, 1e-3f);
    fx->step(5);
    EXPECT_NEAR(pitchUp(), 90.0f, 1e-3f);

    // Nothing builds up beyond the limit: the first frame back turns by one step.
    cross->setAxis("Vertical1", -1.0f);
    fx->step(1);
    EXPECT_NEAR(pitchUp(), 74.0f, 1e-3f);
    fx->step(20);
    EXPECT_NEAR(pitchUp(), -90.0f, 1e-3f);
}

TEST_F(MouseLookTest, ClampPitchWorksOnTheTangentOfTheHalfAngleAndLeavesWAtOne) {
    struct Case {
        Quat in;
        float maximum;
        Quat out;
    } cases[] = {
        // x / w = 1 is a pitch of 90 degrees: inside the default limits, kept as it is.
        {makeQuat(0.5f, 0.1f, 0.2f, 0.5f), 90.0f, makeQuat(1.0f, 0.2f, 0.4f, 1.0f)},
        // Held at 60 degrees: x becomes tan(30 degrees); y and z keep their division by w.
        {makeQuat(0.5f, 0.1f, 0.2f, 0.5f), 60.0f, makeQuat(0.57735f, 0.2f, 0.4f, 1.0f)},
        // A negative w divides the signs away.
        {makeQuat(0.3f, 0.0f, 0.0f, -0.6f), 90.0f, makeQuat(-0.5f, 0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        MouseLook look;
        look.MaximumX = c.maximum;
        Quat q = look.ClampPitch(c.in);
        EXPECT_NEAR(q.x, c.out.x, 1e-5f);
        EXPECT_NEAR(q.y, c.out.y, 1e-5f);
        EXPECT_NEAR(q.z, c.out.z, 1e-5f);
        EXPECT_EQ(q.w, 1.0f);
    }
}

TEST_F(MouseLookTest, WithEasingThePausedViewStaysAndCatchesUpWhenTimeRuns) {
    fx->prefs().setInt(prefkeys::kControlType, 1);
    ASSERT_TRUE(fx->loadLevel(1));
    player().m_MouseLook.smooth = true;
    const Quat start = body().localRotation();

    player().OpenTasks();
    cross->setAxis("Horizontal1", 1.0f);
    fx->step(2);
    cross->clearAxis("Horizontal1");
    fx->step(5);
    EXPECT_NEAR(yawOf(player().m_MouseLook.characterTarget()), 50.0f, 1e-3f);
    EXPECT_NEAR(angleBetween(body().localRotation(), start), 0.0f, 1e-3f);

    player().CloseTasks();
    fx->stepSeconds(2.0);
    EXPECT_NEAR(yaw(), 50.0f, 0.1f);

    // Without easing the view turns even while paused.
    player().m_MouseLook.smooth = false;
    player().OpenTasks();
    cross->setAxis("Horizontal1", 1.0f);
    fx->step(1);
    EXPECT_NEAR(yaw(), 75.0f, 1e-3f);
}

} // namespace
} // namespace sneak::testing
