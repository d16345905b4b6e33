/*
 * Tests controls that exist only while a behaviour draws them in onGui. Each step runs a UI pass
 * that records the controls and answers the button calls, so a press made between steps shows up
 * in the behaviour's counters only after the next one. The tests press by label and by mouse, call
 * a button outside a pass, and lay a box over ordinary widgets.
 */
#include "engine/core/Behaviour.h"
#include "engine/ui/ImmediateGui.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace sneak::testing {
namespace {

/// Draws a label and two buttons each UI pass, as the model showcase does.
struct Showcase : Behaviour {
    // Each counter grows by one for every pass in which its button call returned true, so a press
    // reported twice would show as 2.
    int style1 = 0;
    int next = 0;
    void onGui() override {
        ImmediateGui& gui = engine().service<UISystem>()->gui();
        gui.label(Rect{15, 10, 200, 20}, "Tree");
        if (gui.button(Rect{290, 30, 90, 30}, "Style1")) ++style1;
        if (gui.button(Rect{60, 30, 40, 30}, "->")) ++next;
    }
};

class ImmediateGuiTest : public UiTest {
protected:
    void SetUp() override {
        show = &f.scene().createObject("Showcase").addComponent<Showcase>();
        // Without this first pass there would be no recorded controls for the tests to look up or
        // press.
        f.step();
    }
    ImmediateGui& gui() { return ui().gui(); }
    Showcase* show = nullptr;
};

TEST_F(ImmediateGuiTest, PressIsReportedOnExactlyOnePass) {
    // Controls are listed in the order onGui calls them: the label is 0, Style1 is 1 and the arrow
    // is 2.
    ASSERT_EQ(gui().controls().size(), 3u);
    EXPECT_EQ(gui().controls()[0].text, "Tree");
    EXPECT_EQ(gui().controls()[1].rect, (Rect{290, 30, 90, 30}));

    // Pressing by label matches the exact text and returns whether such a control was found. It
    // only queues the press, so style1 is still 0 until the step.
    EXPECT_TRUE(gui().press("Style1"));
    EXPECT_FALSE(gui().press("Style 2"));
    EXPECT_EQ(show->style1, 0);
    f.step();
    EXPECT_EQ(show->style1, 1);
    EXPECT_EQ(show->next, 0);
    // Three more passes show that the press was used up by the first.
    f.step(3);
    EXPECT_EQ(show->style1, 1);
}

TEST_F(ImmediateGuiTest, MouseClickOnAButtonIsReportedInTheFrameOfTheRelease) {
    // The point lies inside the arrow button, which covers (60, 30)-(100, 60).
    input().mousePosition({80, 45});
    input().mouseButton(0, true);
    f.step();
    EXPECT_EQ(show->next, 0);
    EXPECT_TRUE(input().isPointerClaimed(kMousePointer));
    auto items = ui().drawList();
    auto arrow = std::find_if(items.begin(), items.end(), [](const UIDrawItem& i) { return i.text == "->"; });
    ASSERT_NE(arrow, items.end());
    EXPECT_EQ(arrow->kind, UIDrawKind::GuiButton);
    EXPECT_TRUE(arrow->pressed);

    input().mouseButton(0, false);
    f.step();
    EXPECT_EQ(show->next, 1);
    f.step();
    EXPECT_EQ(show->next, 1);

    // Released outside the button: no click.
    input().mouseButton(0, true);
    f.step();
    // The pointer moves before the button goes up, so the release lands outside the arrow although
    // the press began on it.
    input().mousePosition({500, 500});
    input().mouseButton(0, false);
    f.step(2);
    EXPECT_EQ(show->next, 1);
}

TEST_F(ImmediateGuiTest, ControlsDrawnOutsideOnGuiAreRefusedWithAnError) {
    // The test body is not inside a UI pass, so the call returns false and logs one error.
    EXPECT_FALSE(gui().button(Rect{0, 0, 10, 10}, "Stray"));
    EXPECT_EQ(f.log().countContaining("called outside onGui"), 1);
}

/// A backdrop over a widget tree, drawn while `up`.
struct Backdrop : Behaviour {
    bool up = true;
    void onGui() override {
        if (up) engine().service<UISystem>()->gui().box(Rect{0, 0, 1280, 720}, Color{0.1f, 0.1f, 0.1f, 1.0f});
    }
};

TEST_F(ImmediateGuiTest, ABoxHidesTheWidgetsUnderItAndKeepsTheirPresses) {
    ASSERT_TRUE(f.loadJson(R"({"objects": [
      {"id": "counter", "name": "Counter", "components": [{"type": "Counter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Widget", "components": [{"type": "RectLayout", "size": [200, 100]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"ref": "#counter", "component": "Counter", "op": "Count"}]}]}]}]})"));
    Backdrop& backdrop = f.scene().createObject("Backdrop").addComponent<Backdrop>();
    f.step();
    // Drawn after the widgets, as an opaque filled rectangle.
    const UIDrawItem& last = ui().drawList().back();
    EXPECT_EQ(last.kind, UIDrawKind::Image);
    EXPECT_EQ(last.color.a, 1.0f);
    EXPECT_EQ(last.rect, (Rect{0, 0, 1280, 720}));
    // This is the middle of the Widget button, (540, 310)-(740, 410), so only the box can keep the
    // tap from it.
    tap({640.0f, 360.0f});
    EXPECT_EQ(counter().count, 0);
    backdrop.up = false;
    // The box goes away only with a pass that doesn't draw it, so a step must come before the
    // second tap.
    f.step();
    tap({640.0f, 360.0f});
    EXPECT_EQ(counter().count, 1);
}

} // namespace
} // namespace sneak::testing
