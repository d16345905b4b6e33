/*
 * Loads a set of on-screen controls and plays touches over it, checking which virtual axes and
 * buttons the game then reads. Touches enter through Input, a step hands them to the control under
 * the finger, and the control reports to the manager named in its scene data. The stick and jump
 * button feed one manager and the look pad another, so the tests read both. Hiding the controls
 * and loading a wrong manager name are covered too.
 */
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/Input.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchInputManager.h"
#include "engine/input/TouchPad.h"
#include "engine/input/TouchStick.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using testing::SceneFixture;

// The swipe scheme's control set on a 1280 × 720 screen (UI scale 1):
//   move stick: 240 × 240 at the bottom left, centre (160, 560), range 100 px;
//   look pad:   the right half of the screen, (640, 0) to (1280, 720);
//   jump:       120 × 120 at the bottom right, (1120, 560) to (1240, 680), over the pad.
const char* kDualTouchControls = R"({"objects": [
  {"id": "dual", "name": "DualTouchControls", "components": [{"type": "Canvas"}], "children": [
    {"id": "move", "name": "MoveStick", "components": [
      {"type": "RectLayout", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "position": [40, -40], "size": [240, 240]},
      {"type": "TouchStick", "manager": "CrossPlatformInputManager", "movementRange": 100}]},
    {"id": "look", "name": "LookPad", "components": [
      {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "size": [0, 0]},
      {"type": "TouchPad", "manager": "TouchInputManager"}]},
    {"id": "jump", "name": "JumpButton", "components": [
      {"type": "RectLayout", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "position": [-40, -40], "size": [120, 120]},
      {"type": "Image"},
      {"type": "TouchButton", "manager": "CrossPlatformInputManager", "button": "Jump"}]}
  ]}
]})";

class TouchControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.loadJson(kDualTouchControls));
        // Runs one frame before any touch is sent, so the tests begin with controls that have
        // already been through an update.
        f.step();
    }
    Input& input() { return *f.engine().service<Input>(); }
    CrossPlatformInputManager& cross() { return *f.engine().service<CrossPlatformInputManager>(); }
    TouchInputManager& touch() { return *f.engine().service<TouchInputManager>(); }
    // Relies on the scene loaded in SetUp, as neither lookup is checked.
    TouchStick& stick() { return *f.find("MoveStick")->getComponent<TouchStick>(); }

    SceneFixture f;
};

TEST_F(TouchControlsTest, StickDraggedPastItsRangeReportsLengthOneAndZeroAfterRelease) {
    input().touchBegin(1, {160.0f, 560.0f});
    f.step();
    EXPECT_TRUE(stick().isHeld());
    // The finger lands on the stick's centre, so the stick is held but has no deflection yet.
    EXPECT_EQ(cross().getAxis("Horizontal"), 0.0f);

    input().touchMove(1, {190.0f, 520.0f}); // 30 right, 40 up: inside the range
    f.step();
    EXPECT_FLOAT_EQ(cross().getAxis("Horizontal"), 0.3f);
    // Screen y grows downwards, but pushing up reads as positive: 40 px of the 100 px range gives
    // 0.4.
    EXPECT_FLOAT_EQ(cross().getAxis("Vertical"), 0.4f);

    input().touchMove(1, {460.0f, 160.0f}); // 300 right, 400 up: five times the range
    f.step();
    // The offset is shortened as a whole, which keeps its direction: (300, 400) has length 500 and
    // becomes (0.6, 0.8). Limiting each axis separately would give (1, 1).
    EXPECT_NEAR(glm::length(stick().value()), 1.0f, 1e-5f);
    EXPECT_NEAR(cross().getAxis("Horizontal"), 0.6f, 1e-5f);
    EXPECT_NEAR(cross().getAxis("Vertical"), 0.8f, 1e-5f);

    input().touchEnd(1, {460.0f, 160.0f});
    f.step();
    EXPECT_FALSE(stick().isHeld());
    EXPECT_EQ(cross().getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(cross().getAxis("Vertical"), 0.0f);
}

TEST_F(TouchControlsTest, TwoTouchesWorkTheStickAndTheLookPadAtOnce) {
    input().touchBegin(1, {160.0f, 560.0f});
    input().touchBegin(2, {900.0f, 300.0f});
    f.step();
    input().touchMove(1, {210.0f, 510.0f});
    input().touchMove(2, {920.0f, 290.0f});
    f.step();
    // The stick reports its offset as a share of its range, 50 of 100 px, while the pad reports
    // the pixels moved in this frame.
    EXPECT_FLOAT_EQ(cross().getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(cross().getAxis("Vertical"), 0.5f);
    EXPECT_FLOAT_EQ(touch().getAxis("Horizontal1"), 20.0f);
    EXPECT_FLOAT_EQ(touch().getAxis("Vertical1"), 10.0f);
    // The pad feeds the touch manager only; the stick is still held.
    EXPECT_EQ(cross().getAxis("Horizontal1"), 0.0f);

    f.step();
    EXPECT_EQ(touch().getAxis("Horizontal1"), 0.0f) << "a finger at rest swipes nothing";
    // Unlike the pad, a stick whose finger rests away from the centre keeps its value.
    EXPECT_FLOAT_EQ(cross().getAxis("Horizontal"), 0.5f);

    // A third finger on the jump button, which lies over the pad.
    input().touchBegin(3, {1180.0f, 620.0f});
    f.step();
    EXPECT_TRUE(cross().getButtonDown("Jump"));
    // The button is later in the scene data than the pad it overlaps, and it receives the touch.
    EXPECT_TRUE(f.find("JumpButton")->getComponent<TouchButton>()->isHeld());
    input().touchEnd(3, {1180.0f, 620.0f});
    f.step();
    EXPECT_TRUE(cross().getButtonUp("Jump"));
}

TEST_F(TouchControlsTest, HidingTheControlSetLetsGoAndHandsTheAxesBackToTheKeyboard) {
    input().touchBegin(1, {160.0f, 560.0f});
    input().touchBegin(2, {1180.0f, 620.0f});
    f.step();
    input().touchMove(1, {160.0f, 460.0f});
    input().keyDown("s");
    f.step();
    // The stick is pushed fully up while "s" pulls the keyboard axis down; the held stick decides
    // the value.
    EXPECT_FLOAT_EQ(cross().getAxis("Vertical"), 1.0f);
    EXPECT_TRUE(cross().getButton("Jump"));

    f.find("DualTouchControls")->setActive(false);
    // There is no step between hiding and these reads, so the controls must let go inside
    // setActive. The keyboard axis had been moving underneath: 3 per second for 1/60 s is 0.05.
    EXPECT_NEAR(cross().getAxis("Vertical"), -0.05f, 1e-4f); // one frame of "s"
    EXPECT_FALSE(cross().getButton("Jump"));
    EXPECT_FALSE(stick().isHeld());
    // Finger 1 is still down and moving, but the hidden stick must not respond to it. The axis
    // therefore shows a second frame of the key, -0.1.
    input().touchMove(1, {160.0f, 400.0f});
    f.step();
    EXPECT_NEAR(cross().getAxis("Vertical"), -0.1f, 1e-4f);
}

TEST_F(TouchControlsTest, SceneDataNamingAnUnknownManagerFailsTheLoad) {
    LoadResult r = f.engine().loadSceneFromJson(R"({"objects": [{"id": "s", "name": "S", "components": [
        {"type": "TouchStick", "manager": "GamepadManager"}]}]})",
                                                "Bad");
    ASSERT_FALSE(r.ok());
    // The message has to contain both the field and the value it refused, so that the wrong entry
    // can be found in the scene data.
    EXPECT_NE(r.message().find("manager"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("GamepadManager"), std::string::npos) << r.message();
}

} // namespace
} // namespace sneak
