#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace sneak::testing {
namespace {

// On a 1280 × 720 screen: "Back" covers (540, 310)-(740, 410) and calls Counter.Count; its label
// fills it. "Front", a later sibling, covers (590, 310)-(790, 410), over the right part of Back.
const char* kTwoButtons = R"({"objects": [
  {"id": "counter", "name": "Counter", "components": [{"type": "Counter"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "back", "name": "Back", "components": [
      {"type": "RectLayout", "size": [200, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"ref": "#counter", "component": "Counter", "op": "Count"}]}],
     "children": [
      {"id": "label", "name": "Label", "components": [
        {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Text", "text": "Back", "alignment": "middle left"}]}]},
    {"id": "front", "name": "Front", "components": [
      {"type": "RectLayout", "position": [50, 0], "size": [200, 100]}, {"type": "Image"}, {"type": "Button"}]}
  ]}
]})";

class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.loadJson(kTwoButtons));
        f.step();
        back().addListener([this] { ++backRuns; });
        front().addListener([this] { ++frontRuns; });
    }
    Button& back() { return widget<Button>("Back"); }
    Button& front() { return widget<Button>("Front"); }

    int backRuns = 0;
    int frontRuns = 0;
};

TEST_F(ButtonTest, RuntimeHandlerAddedTwiceRunsTwiceAndRemoveAllKeepsTheSceneBoundOne) {
    int runs = 0;
    back().addListener([&runs] { ++runs; });
    back().addListener([&runs] { ++runs; });
    EXPECT_TRUE(back().press());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(counter().count, 1);

    back().removeAllRuntimeListeners();
    EXPECT_EQ(back().runtimeListenerCount(), 0u);
    back().press();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(counter().count, 2);

    // A tap on the label reaches the button under it.
    tap({560.0f, 360.0f});
    EXPECT_EQ(counter().count, 3);
}

TEST_F(ButtonTest, PressesGoToTheTopmostVisibleWidgetAndOnlyClickWhenInteractable) {
    tap({700.0f, 360.0f});
    EXPECT_EQ(frontRuns, 1);
    EXPECT_EQ(backRuns, 0);

    // A button that is not interactable ignores the press and still covers what lies behind.
    front().interactable = false;
    tap({700.0f, 360.0f});
    EXPECT_FALSE(front().press());
    EXPECT_EQ(frontRuns, 1);
    EXPECT_EQ(backRuns, 0);

    // Hidden, it neither takes presses nor covers anything.
    front().interactable = true;
    f.find("Front")->setActive(false);
    tap({700.0f, 360.0f});
    EXPECT_FALSE(front().press());
    EXPECT_EQ(frontRuns, 1);
    EXPECT_EQ(backRuns, 1);
    EXPECT_EQ(counter().count, 1);
}

TEST_F(ButtonTest, PressReleasedAwayFromTheButtonDoesNotClick) {
    input().touchBegin(4, {560.0f, 360.0f});
    f.step();
    EXPECT_TRUE(back().isPressed());
    const auto& items = ui().drawList();
    auto face = std::find_if(items.begin(), items.end(), [&](const UIDrawItem& i) {
        return i.object == &back().gameObject() && i.kind == UIDrawKind::Image;
    });
    ASSERT_NE(face, items.end());
    EXPECT_TRUE(face->pressed);
    EXPECT_LT(face->color.r, 1.0f);

    input().touchMove(4, {100.0f, 100.0f});
    f.step();
    input().touchEnd(4, {100.0f, 100.0f});
    f.step();
    EXPECT_FALSE(back().isPressed());
    EXPECT_EQ(backRuns, 0);
    EXPECT_EQ(counter().count, 0);
}

// The face colour of a button in the last UI pass (its first Image item) and how many Image
// items its object drew (a selected control adds its frame).
struct Face {
    Color color;
    int images = 0;
};
Face faceOf(const UISystem& ui, const Button& b) {
    Face face;
    for (const UIDrawItem& i : ui.drawList())
        if (i.object == &b.gameObject() && i.kind == UIDrawKind::Image && face.images++ == 0) face.color = i.color;
    return face;
}

TEST_F(ButtonTest, AButtonLooksHoveredPressedDisabledOrSelected) {
    const Color plain = faceOf(ui(), back()).color; // white Image
    // A mouse that only hovers lightens the control it would press; Back is white already, so
    // Front, made grey, shows it.
    f.find("Front")->getComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1.0f};
    input().mousePosition({700.0f, 360.0f});
    f.step();
    Face hovered = faceOf(ui(), front());
    EXPECT_GT(hovered.color.r, 0.5f);
    EXPECT_EQ(faceOf(ui(), back()).color.r, plain.r); // covered there by Front
    input().mousePosition({100.0f, 100.0f});
    f.step();
    EXPECT_EQ(faceOf(ui(), front()).color.r, 0.5f);
    // While the mouse is held for looking its hidden cursor hovers nothing.
    input().setMouseCaptured(true);
    input().mousePosition({700.0f, 360.0f});
    f.step();
    EXPECT_EQ(faceOf(ui(), front()).color.r, 0.5f);
    input().setMouseCaptured(false);

    // Pressed: darker. Not interactable: faded. Hovering a control that takes no press changes nothing.
    input().mousePosition({700.0f, 360.0f});
    input().mouseButton(0, true);
    f.step();
    EXPECT_LT(faceOf(ui(), front()).color.r, 0.5f);
    input().mouseButton(0, false);
    f.step();
    front().setInteractable(false);
    f.step();
    Face disabled = faceOf(ui(), front());
    EXPECT_LT(disabled.color.a, 1.0f);

    // The chosen option of a group takes no press either, yet it is drawn at full colour in a frame.
    front().setSelected(true);
    f.step();
    Face selected = faceOf(ui(), front());
    EXPECT_EQ(selected.color.r, 0.5f);
    EXPECT_EQ(selected.color.a, 1.0f);
    EXPECT_EQ(selected.images, 5);
    EXPECT_EQ(disabled.images, 1);
}

TEST_F(ButtonTest, AClickOnAButtonThatTakesNoPressReachesOnlyItsRefusedHandlers) {
    int refused = 0;
    front().addRefusedListener([&refused] { ++refused; });
    tap({700.0f, 360.0f});
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(frontRuns, 1);

    front().setInteractable(false);
    tap({700.0f, 360.0f});
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(frontRuns, 1);
    EXPECT_FALSE(front().isPressed()); // no pressed look for a refused press

    // Released away from it: nothing.
    input().touchBegin(5, {700.0f, 360.0f});
    f.step();
    input().touchEnd(5, {100.0f, 100.0f});
    f.step();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(backRuns, 0);
}

} // namespace
} // namespace sneak::testing
