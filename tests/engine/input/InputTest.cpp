/*
 * Feeds raw key, mouse and touch events into the Input service and checks what the game reads
 * after each frame. Events are sent between steps, and the next step turns them into held, pressed
 * and released states, axis values, pointers and touch phases. When a press and its release arrive
 * before the same step, the release shows one frame later, so the game can see both. The scene
 * fixture supplies the engine and a log for checking messages.
 */
#include "engine/input/Input.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using testing::SceneFixture;

class InputTest : public ::testing::Test {
protected:
    Input& input() { return *f.engine().service<Input>(); }
    SceneFixture f;
};

TEST_F(InputTest, KeyAxesMoveAtSensitivityFallAtGravityAndSnapThroughZero) {
    struct Step {
        const char* press;   // key pressed before the frames, or nullptr
        const char* release; // key released before the frames, or nullptr
        int frames;
        float expected; // "Horizontal" after them (frames of 1/60 s)
    };
    // The rows share one Input, so each continues from the axis value and held keys left by the
    // row before. Moving or inserting a row changes the later expectations.
    const Step steps[] = {
        {"d", nullptr, 1, 0.05f},     // 3 per second: one frame moves 0.05
        {nullptr, nullptr, 9, 0.5f},  // ten frames held: half way
        {nullptr, nullptr, 20, 1.0f}, // capped at 1
        {nullptr, "d", 10, 0.5f},     // released: falls back at gravity 3 per second
        {"a", nullptr, 1, -0.05f},    // reversal snaps to 0 first, then moves on
        {"right", nullptr, 1, 0.0f},  // both directions held: falls back towards 0
        {nullptr, "a", 1, 0.05f},     // arrow key alone drives it positive again
    };
    for (const Step& s : steps) {
        if (s.press) input().keyDown(s.press);
        if (s.release) input().keyUp(s.release);
        f.step(s.frames);
        EXPECT_NEAR(input().getAxis("Horizontal"), s.expected, 1e-4f)
            << "after " << (s.press ? s.press : "-") << "/" << (s.release ? s.release : "-");
    }
    // The right arrow is still held, so the raw value is already 1 while the smoothed axis has
    // only reached 0.05.
    EXPECT_EQ(input().getAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(input().getAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputTest, KeyTappedWithinOneFrameIsSeenHeldThenReleasedNextFrame) {
    input().keyDown("e");
    input().keyUp("e");
    f.step();
    // Both events came before the step, yet the key counts as held for this whole frame. Without
    // that, code that polls once per frame would miss a quick tap.
    EXPECT_TRUE(input().getKey("e"));
    EXPECT_TRUE(input().getKeyDown("e"));
    EXPECT_FALSE(input().getKeyUp("e"));
    f.step();
    EXPECT_FALSE(input().getKey("e"));
    EXPECT_FALSE(input().getKeyDown("e"));
    EXPECT_TRUE(input().getKeyUp("e"));
    f.step();
    EXPECT_FALSE(input().getKeyUp("e"));

    input().keyDown("space");
    f.step();
    // The button is read by name and driven here by the space key.
    EXPECT_TRUE(input().getButtonDown("Jump"));
    f.step();
    EXPECT_TRUE(input().getButton("Jump"));
    EXPECT_FALSE(input().getButtonDown("Jump"));
}

TEST_F(InputTest, ACapturedMouseIsNoPointerAndAPressHeldAtTheCaptureComesUp) {
    input().mousePosition(Vec2(100, 100));
    input().mouseButton(0, true);
    f.step();
    ASSERT_EQ(input().pointers().size(), 1u);
    EXPECT_TRUE(input().pointers()[0].pressed);

    input().setMouseCaptured(true);
    f.step();
    ASSERT_EQ(input().pointers().size(), 1u);
    // The mouse button is still physically down, so this release comes from the capture. The
    // pointer stays listed for this one frame, so whatever it pressed can see it come up.
    EXPECT_TRUE(input().pointers()[0].released);
    EXPECT_FALSE(input().pointers()[0].held);
    f.step();
    EXPECT_TRUE(input().pointers().empty());
    // Lets go and presses again while captured, to show that a fresh press does not bring the
    // pointer back.
    input().mouseButton(0, false);
    f.step();
    input().mouseButton(0, true);
    f.step();
    EXPECT_TRUE(input().pointers().empty());
    EXPECT_TRUE(input().getMouseButtonDown(0)); // still a button for the game
}

TEST_F(InputTest, UnknownNamesReadNothingAndAreLoggedOnce) {
    // Key names are case-sensitive: "e" is known and "E" is not. Asking twice shows that the
    // message is not repeated.
    EXPECT_FALSE(input().getKey("E"));
    EXPECT_FALSE(input().getKey("E"));
    EXPECT_EQ(input().getAxis("Sideways"), 0.0f);
    EXPECT_EQ(f.log().countContaining("no key named 'E'"), 1);
    EXPECT_EQ(f.log().countContaining("no axis named 'Sideways'"), 1);
    EXPECT_NE(input().keyCode("left shift"), kNoKey);
    EXPECT_NE(input().keyCode("f11"), kNoKey);
    EXPECT_NE(input().keyCode("escape"), kNoKey);
}

TEST_F(InputTest, MouseAxesReportTheFramesMotionWithUpPositive) {
    input().mouseMove(10.0f, 4.0f);
    input().mouseMove(5.0f, 0.0f);
    f.step();
    // Movements within a frame are summed and scaled by 0.1: 10 + 5 gives 1.5. Four units of
    // downward motion give -0.4, as the vertical sign is flipped.
    EXPECT_FLOAT_EQ(input().getAxisRaw("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(input().getAxis("Mouse Y"), -0.4f);
    f.step();
    // Motion belongs to a single frame, so a step without movement reads zero.
    EXPECT_EQ(input().getAxis("Mouse X"), 0.0f);

    input().mousePosition({300.0f, 200.0f});
    input().mouseButton(0, true);
    input().mousePosition({310.0f, 200.0f});
    f.step();
    EXPECT_TRUE(input().getMouseButtonDown(0));
    // The press keeps the place where the button went down, although the mouse moved on before the
    // frame was processed.
    EXPECT_EQ(input().mousePressPosition(0), (Vec2{300.0f, 200.0f}));
    EXPECT_EQ(input().mousePosition(), (Vec2{310.0f, 200.0f}));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesOneChangePerFrame) {
    input().touchBegin(7, {100.0f, 100.0f});
    input().touchBegin(8, {500.0f, 100.0f});
    // Finger 8 lands and lifts before the first step, so its end has to wait for the following
    // frame.
    input().touchEnd(8, {500.0f, 100.0f});
    f.step();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input().touches()[1].phase, TouchPhase::Began);

    input().touchMove(7, {110.0f, 90.0f});
    f.step();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Moved);
    // Touch movement stays in screen units without a sign flip, so going from 100 to 90 gives -10.
    EXPECT_EQ(input().touches()[0].delta, (Vec2{10.0f, -10.0f}));
    // The quick tap of finger 8 lifts one frame after it began.
    EXPECT_EQ(input().touches()[1].phase, TouchPhase::Ended);

    f.step();
    // A finished touch is listed for the one frame in which it ended, then dropped; finger 7 keeps
    // its place at the front.
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input().touches()[0].delta, Vec2{0.0f});

    input().releaseAll();
    f.step();
    // Letting everything go follows the same course as a lifted finger: one frame in the Ended
    // phase, then removal.
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Ended);
    f.step();
    EXPECT_EQ(input().touchCount(), 0);
}

} // namespace
} // namespace sneak
