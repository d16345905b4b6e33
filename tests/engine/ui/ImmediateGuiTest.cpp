#include "engine/core/Behaviour.h"
#include "engine/ui/ImmediateGui.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace sneak::testing {
namespace {

/// Draws a label and two buttons each UI pass, as the model showcase does.
struct Showcase : Behaviour {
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
        f.step();
    }
    ImmediateGui& gui() { return ui().gui(); }
    Showcase* show = nullptr;
};

TEST_F(ImmediateGuiTest, PressIsReportedOnExactlyOnePass) {
    ASSERT_EQ(gui().controls().size(), 3u);
    EXPECT_EQ(gui().controls()[0].text, "Tree");
    EXPECT_EQ(gui().controls()[1].rect, (Rect{290, 30, 90, 30}));

    EXPECT_TRUE(gui().press("Style1"));
    EXPECT_FALSE(gui().press("Style 2"));
    EXPECT_EQ(show->style1, 0);
    f.step();
    EXPECT_EQ(show->style1, 1);
    EXPECT_EQ(show->next, 0);
    f.step(3);
    EXPECT_EQ(show->style1, 1);
}

TEST_F(ImmediateGuiTest, MouseClickOnAButtonIsReportedInTheFrameOfTheRelease) {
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
    input().mousePosition({500, 500});
    input().mouseButton(0, false);
    f.step(2);
    EXPECT_EQ(show->next, 1);
}

TEST_F(ImmediateGuiTest, ControlsDrawnOutsideOnGuiAreRefusedWithAnError) {
    EXPECT_FALSE(gui().button(Rect{0, 0, 10, 10}, "Stray"));
    EXPECT_EQ(f.log().countContaining("called outside onGui"), 1);
}

} // namespace
} // namespace sneak::testing
