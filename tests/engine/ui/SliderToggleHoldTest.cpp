/*
 * Drives a slider, a toggle and a hold button through touches and direct calls, and checks when
 * their handlers run. The scene binds all three to one Counter: slider and toggle changes add to
 * count, while the hold button adds to downs and ups. Touch input is queued and takes effect at
 * the next step, whereas values set in code act at once.
 */
#include "engine/ui/PointerHold.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace sneak::testing {
namespace {

// On a 1280 × 720 screen: the slider spans (540, 350)-(740, 370), the toggle (600, 100)-(680, 140),
// the run button (1100, 500)-(1200, 600).
const char* kControls = R"({"objects": [
  {"id": "counter", "name": "Counter", "components": [{"type": "Counter"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "slider", "name": "Music", "components": [
      {"type": "RectLayout", "size": [200, 20]},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 4,
       "onValueChanged": [{"ref": "#counter", "component": "Counter", "op": "Count"}]}]},
    {"id": "toggle", "name": "Mute", "components": [
      {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "position": [0, 100], "size": [80, 40]},
      {"type": "Toggle", "onValueChanged": [{"ref": "#counter", "component": "Counter", "op": "Count"}]}]},
    {"id": "run", "name": "Run", "components": [
      {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "position": [1100, 500], "size": [100, 100]},
      {"type": "Image"},
      {"type": "PointerHold",
       "onPointerDown": [{"ref": "#counter", "component": "Counter", "op": "Down"}],
       "onPointerUp": [{"ref": "#counter", "component": "Counter", "op": "Up"}]}]}
  ]}
]})";

// Each test gets a freshly loaded scene whose layout has run once, so the screen positions used
// for touches are already valid.
class ControlsFixture : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.loadJson(kControls));
        f.step();
    }
};

class SliderTest : public ControlsFixture {};
class ToggleTest : public ControlsFixture {};
class PointerHoldTest : public ControlsFixture {};

TEST_F(SliderTest, ClampsToItsRangeAndRunsHandlersOnlyOnChange) {
    Slider& slider = widget<Slider>("Music");
    std::vector<float> seen;
    // The runtime listener records the values passed on, while the scene's own handler adds to the
    // Counter. Both should see the same changes.
    slider.addListener([&seen](float v) { seen.push_back(v); });
    EXPECT_EQ(slider.value(), 4.0f);

    slider.setValue(15.0f);
    EXPECT_EQ(slider.value(), 10.0f);
    // The value is already 10 after clamping 15, so this call runs no handler. Only the changes to
    // 10 and to 0 count, which makes two.
    slider.setValue(10.0f);
    slider.setValue(-3.0f);
    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(seen, (std::vector<float>{10.0f, 0.0f}));
    EXPECT_EQ(counter().count, 2);

    // Lowering the maximum pulls the value in (the stamina bar sets its maximum to 1).
    slider.setValue(8.0f);
    slider.setMaxValue(1.0f);
    EXPECT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(slider.normalizedValue(), 1.0f);

    // Dragging sets the value from the pointer's x: a quarter of the way along reads a quarter.
    slider.setMaxValue(10.0f);
    // The slider starts at x = 540 and is 200 wide, so (590 - 540) / 200 = 0.25 of the range 0 to
    // 10, or 2.5.
    input().touchBegin(1, {590.0f, 360.0f});
    f.step();
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    // The drag stays with the slider after the finger leaves it, and a point past the right end
    // clamps to the maximum.
    input().touchMove(1, {2000.0f, 360.0f});
    f.step();
    EXPECT_EQ(slider.value(), 10.0f);
}

// An upside-down range in scene data is refused rather than swapped or clamped, and the message
// names the field at fault.
TEST_F(SliderTest, MaximumBelowMinimumInSceneDataFailsTheLoad) {
    LoadResult r = f.engine().loadSceneFromJson(
        R"({"objects": [{"id": "s", "name": "S", "components": [{"type": "Slider", "minValue": 2, "maxValue": 1}]}]})",
        "Bad");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("maxValue"), std::string::npos) << r.message();
}

TEST_F(ToggleTest, ClickFlipsItAndEveryChangeRunsTheHandlers) {
    Toggle& toggle = widget<Toggle>("Mute");
    tap({640.0f, 120.0f});
    EXPECT_TRUE(toggle.isOn());
    // The tap has already switched it on, so this changes nothing and the count stays at the tap's
    // 1.
    toggle.setIsOn(true);
    EXPECT_EQ(counter().count, 1);
    toggle.setIsOn(false);
    EXPECT_EQ(counter().count, 2);
    // A toggle that is not interactable ignores taps, so it stays off as the call above left it.
    toggle.interactable = false;
    tap({640.0f, 120.0f});
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(PointerHoldTest, RunsDownOnPressAndUpOnReleaseOrWhenHidden) {
    // The touch id ties the press, the moves and the release together, so the same number must be
    // used throughout a hold.
    input().touchBegin(1, {1150.0f, 550.0f});
    f.step();
    EXPECT_EQ(counter().downs, 1);
    EXPECT_EQ(counter().ups, 0);
    // Sliding off the button keeps it held; the release counts wherever it happens.
    input().touchMove(1, {10.0f, 10.0f});
    f.step();
    EXPECT_EQ(counter().ups, 0);
    input().touchEnd(1, {10.0f, 10.0f});
    f.step();
    EXPECT_EQ(counter().ups, 1);

    // A run button hidden under the finger lets go, so running does not stick.
    input().touchBegin(2, {1150.0f, 550.0f});
    f.step();
    EXPECT_EQ(counter().downs, 2);
    f.find("Run")->setActive(false);
    // No step comes between hiding and this check: Up runs inside setActive itself.
    EXPECT_EQ(counter().ups, 2);
    // The hold ended when the button was hidden, so the real release must not run Up a second
    // time.
    input().touchEnd(2, {1150.0f, 550.0f});
    f.step();
    EXPECT_EQ(counter().ups, 2);
}

} // namespace
} // namespace sneak::testing
