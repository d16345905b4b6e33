#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

#include "tests/engine/ui/UiTestSupport.h"

#include <string>

namespace sneak::testing {
namespace {

class RectLayoutTest : public UiTest {};
class UISystemTest : public UiTest {};

std::string oneWidget(const std::string& layout) {
    return R"({"objects": [{"id": "c", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "w", "name": "Widget", "components": [{"type": "RectLayout", )" +
           layout + R"(}, {"type": "Image"}]}]}]})";
}

TEST_F(RectLayoutTest, PlacesRectanglesByAnchorsPivotAndTheCanvasScale) {
    struct Case {
        const char* what;
        Vec2 screen;
        std::string layout;
        Rect expected; // screen px
    };
    const Case cases[] = {
        {"centred, reference screen", {1280, 720}, R"("size": [200, 100])", {540, 310, 200, 100}},
        {"centred, double-size screen", {2560, 1440}, R"("size": [200, 100])", {1080, 620, 400, 200}},
        {"stretched with a 10 px margin",
         {1280, 720},
         R"("anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-20, -20])",
         {10, 10, 1260, 700}},
        {"bottom-right corner",
         {1280, 720},
         R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-40, -40], "size": [120, 120])",
         {1120, 560, 120, 120}},
        // Wide screen: scale is the geometric mean of 2 and 1; the corner keeps its distance in
        // reference pixels, the right half stays the right half.
        {"right half of a wide screen",
         {2560, 720},
         R"("anchorMin": [0.5, 0], "anchorMax": [1, 1], "size": [0, 0])",
         {1280, 0, 1280, 720}},
        {"top-left corner of a wide screen",
         {2560, 720},
         R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [10, 10], "size": [100, 50])",
         {14.1421f, 14.1421f, 141.421f, 70.7107f}},
    };
    for (const Case& c : cases) {
        f.app().setScreenSize(c.screen);
        ASSERT_TRUE(f.loadJson(oneWidget(c.layout))) << c.what;
        f.step();
        const Rect& r = widget<RectLayout>("Widget").screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what;
    }
}

TEST_F(RectLayoutTest, AnchorsOutsideTheParentFailTheLoad) {
    LoadResult r = f.engine().loadSceneFromJson(oneWidget(R"("anchorMin": [0.5, 0], "anchorMax": [0.2, 1])"), "Bad");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("anchorMax"), std::string::npos) << r.message();
    r = f.engine().loadSceneFromJson(oneWidget(R"("pivot": [0.5, 0.5], "size": "big")"), "Bad");
    ASSERT_FALSE(r.ok());
}

// Canvas "Top" (sort order 1) is written first but draws last; inside "Hud" the parent draws
// before its children and children in order; hidden objects draw nothing.
const char* kTwoCanvases = R"({"objects": [
  {"id": "top", "name": "Top", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
    {"id": "pause", "name": "Pause", "components": [{"type": "Image", "raycastTarget": false}]}]},
  {"id": "hud", "name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "name": "Panel", "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}], "children": [
      {"id": "title", "name": "Title", "components": [{"type": "Text", "text": "Tasks", "fontSize": 20}]},
      {"id": "hidden", "name": "Hidden", "active": false, "components": [{"type": "Image"}]}]},
    {"id": "icon", "name": "Icon", "components": [{"type": "RectLayout"}, {"type": "Image", "icon": "gas_can"}]}]}
]})";

TEST_F(UISystemTest, DrawListRunsBackToFrontByCanvasOrderThenTreeOrder) {
    f.app().setScreenSize({2560, 1440});
    ASSERT_TRUE(f.loadJson(kTwoCanvases));
    f.step();
    std::vector<std::string> order;
    for (const UIDrawItem& item : ui().drawList()) order.push_back(item.object ? item.object->name() : "?");
    EXPECT_EQ(order, (std::vector<std::string>{"Panel", "Title", "Icon", "Pause"}));

    const UIDrawItem& title = ui().drawList()[1];
    EXPECT_EQ(title.kind, UIDrawKind::Text);
    EXPECT_EQ(title.text, "Tasks");
    EXPECT_FLOAT_EQ(title.fontSize, 40.0f);
    EXPECT_EQ(ui().drawList()[2].icon, "gas_can");

    // The full-screen pause image lets presses through; the panel under it takes them, except
    // where the icon lies over it.
    EXPECT_EQ(ui().objectAt({100, 100}), f.find("Panel"));
    EXPECT_EQ(ui().objectAt({1280, 720}), f.find("Icon"));
    f.find("Hidden")->setActive(true);
    f.step();
    EXPECT_EQ(ui().drawList().size(), 5u);
}

TEST_F(UISystemTest, ElementsSwitchedOffOnOrAddedLaterDrawInComponentOrderFromTheNextLayout) {
    ASSERT_TRUE(f.loadJson(oneWidget(R"("size": [200, 100])")));
    f.step();
    auto kinds = [this] {
        std::vector<UIDrawKind> out;
        for (const UIDrawItem& item : ui().drawList()) out.push_back(item.kind);
        return out;
    };
    EXPECT_EQ(kinds(), std::vector<UIDrawKind>{UIDrawKind::Image});

    GameObject& widgetObject = *f.find("Widget");
    widgetObject.addComponent<Text>();
    f.step();
    EXPECT_EQ(kinds(), (std::vector<UIDrawKind>{UIDrawKind::Image, UIDrawKind::Text}));

    Image& image = *widgetObject.getComponent<Image>();
    image.setEnabled(false);
    f.step();
    EXPECT_EQ(kinds(), std::vector<UIDrawKind>{UIDrawKind::Text});
    // Back on, it draws under the label again, as its place among the components says.
    image.setEnabled(true);
    f.step();
    EXPECT_EQ(kinds(), (std::vector<UIDrawKind>{UIDrawKind::Image, UIDrawKind::Text}));
}

} // namespace
} // namespace sneak::testing
