/*
 * Checks how CrossPlatformInputManager merges keys, mouse drags, on-screen controls and values set
 * from code into named axes and buttons, with TouchInputManager as the contrast that reads none of
 * the desktop devices. Simulated device events go into Input, SceneFixture steps the frames, and
 * the managers are then queried by name. Device events need a step before the queries see them,
 * while feeds and setAxis act at once.
 */
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/Input.h"
#include "engine/input/TouchInputManager.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using testing::SceneFixture;

// GoogleTest builds a new fixture for each test, so held keys, feeds and logged messages do not
// leak from one test into the next. The accessors return references into the engine owned by `f`
// and are valid only as long as it is.
class CrossPlatformInputManagerTest : public ::testing::Test {
protected:
    Input& input() { return *f.engine().service<Input>(); }
    CrossPlatformInputManager& cross() { return *f.engine().service<CrossPlatformInputManager>(); }
    TouchInputManager& touch() { return *f.engine().service<TouchInputManager>(); }
    SceneFixture f;
};

TEST_F(CrossPlatformInputManagerTest, FallsBackToTheKeyboardWhileNoControlIsHeld) {
    input().keyDown("w");
    input().keyDown("left");
    // The keyboard axis ramps up: ten frames bring it halfway, to 0.5, while the raw axis already
    // reads the full -1 for the same key.
    f.step(10);
    EXPECT_NEAR(cross().getAxis("Vertical"), 0.5f, 1e-4f);
    EXPECT_NEAR(cross().getAxis("Horizontal"), -0.5f, 1e-4f);
    EXPECT_EQ(cross().getAxisRaw("Horizontal"), -1.0f);
    // The touch manager has no desktop fallback.
    EXPECT_EQ(touch().getAxis("Vertical"), 0.0f);

    // A held on-screen control wins over the keys.
    AxisFeed stick{0.25f, true};
    VirtualInput::Id vertical = cross().axisId("Vertical");
    // The manager reads `stick` itself on later queries, which is why clearing `engaged` below
    // shows without another addFeed or a step. The feed therefore has to stay alive until
    // removeFeed.
    cross().addFeed(vertical, stick);
    EXPECT_EQ(cross().getAxis(vertical), 0.25f);
    stick.engaged = false;
    EXPECT_NEAR(cross().getAxis(vertical), 0.5f, 1e-4f);
    cross().removeFeed(vertical, stick);

    // A value set from code also beats the held "w" key, and it stays until clearAxis hands the
    // axis back to the keyboard.
    cross().setAxis("Vertical", -1.0f);
    EXPECT_EQ(cross().getAxis("Vertical"), -1.0f);
    cross().clearAxis("Vertical");
    EXPECT_NEAR(cross().getAxis("Vertical"), 0.5f, 1e-4f);
}

TEST_F(CrossPlatformInputManagerTest, MouseDragOnTheRightHalfTurnsTheLookAxes) {
    struct Case {
        Vec2 press;
        bool button;
        float expectedX; // "Horizontal1" for a motion of (20, -10) px
        float expectedY;
    };
    const Case cases[] = {
        {{900.0f, 300.0f}, true, 2.0f, 1.0f},  // look half, left button: mouse axes
        {{300.0f, 300.0f}, true, 0.0f, 0.0f},  // a drag that began on the move half
        {{900.0f, 300.0f}, false, 0.0f, 0.0f}, // motion without a button
    };
    for (const Case& c : cases) {
        input().mousePosition(c.press);
        if (c.button) input().mouseButton(0, true);
        // The press gets a frame of its own before the motion, so the drag's starting half is
        // settled by the press position. The motion is then scaled by 0.1 with y flipped: (20,
        // -10) px reads as (2, 1).
        f.step();
        input().mouseMove(20.0f, -10.0f);
        f.step();
        EXPECT_FLOAT_EQ(cross().getAxis("Horizontal1"), c.expectedX) << c.press.x;
        EXPECT_FLOAT_EQ(cross().getAxis("Vertical1"), c.expectedY) << c.press.x;
        // Releasing and stepping ends the drag; otherwise the next case would continue it instead
        // of starting from its own press position.
        if (c.button) input().mouseButton(0, false);
        f.step();
    }
    // A drag the UI took (it began on a widget) does not turn the view.
    input().mousePosition({900.0f, 300.0f});
    input().mouseButton(0, true);
    f.step();
    // Without the claim this drag would match the first case above and read 2.0.
    input().claimPointer(kMousePointer);
    input().mouseMove(20.0f, 0.0f);
    f.step();
    EXPECT_EQ(cross().getAxis("Horizontal1"), 0.0f);
}

TEST_F(CrossPlatformInputManagerTest, JumpComesFromTheSpaceBarOrAnOnScreenButton) {
    input().keyDown("space");
    f.step();
    EXPECT_TRUE(cross().getButtonDown("Jump"));
    EXPECT_FALSE(touch().getButtonDown("Jump"));
    input().keyUp("space");
    f.step();
    EXPECT_FALSE(cross().getButton("Jump"));

    // A press between frames counts for the next frame, for exactly one frame.
    cross().pressButton("Jump");
    EXPECT_FALSE(cross().getButtonDown("Jump"));
    f.step();
    EXPECT_TRUE(cross().getButtonDown("Jump"));
    EXPECT_TRUE(cross().getButton("Jump"));
    f.step();
    EXPECT_FALSE(cross().getButtonDown("Jump"));
    EXPECT_TRUE(cross().getButton("Jump"));
    cross().releaseButton("Jump");
    // The second release is deliberate: repeating it must not disturb the single "up" seen in the
    // next frame.
    cross().releaseButton("Jump");
    f.step();
    EXPECT_TRUE(cross().getButtonUp("Jump"));
    EXPECT_FALSE(cross().getButton("Jump"));
}

TEST_F(CrossPlatformInputManagerTest, UnknownNamesFallToTheEngineOrAreLoggedOnce) {
    input().mouseMove(10.0f, 0.0f);
    f.step();
    // "Mouse X" is not a virtual axis here, so the cross-platform manager passes the name on to
    // the engine's input, where 10 px reads as 1.0. The touch manager answers 0 instead, and
    // asking twice leaves one log line.
    EXPECT_FLOAT_EQ(cross().getAxis("Mouse X"), 1.0f);
    EXPECT_EQ(touch().getAxis("Mouse X"), 0.0f);
    EXPECT_EQ(touch().getAxis("Mouse X"), 0.0f);
    EXPECT_EQ(f.log().countContaining("TouchInputManager: no axis named 'Mouse X'"), 1);
}

} // namespace
} // namespace sneak
