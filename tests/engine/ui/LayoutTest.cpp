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
        float pixelsPerPoint = 1.0f;
        Vec4 insets{0.0f}; // safe area: left, top, right, bottom, screen px
    };
    const Case cases[] = {
        {"centred, reference screen", {1280, 720}, R"("size": [200, 100])", {540, 310, 200, 100}},
        {"centred, double-density screen", {2560, 1440}, R"("size": [200, 100])", {1080, 620, 400, 200}, 2.0f},
        // A big screen at 96 dpi: a reference pixel grows to 1.6 points and no further.
        {"centred, double-size screen", {2560, 1440}, R"("size": [200, 100])", {1120, 640, 320, 160}},
        // A phone of 915 x 412 points: the screen alone would make a reference pixel 0.64 points;
        // it stays 0.8 points (2.1 px), so a 60 px button is 48 points high.
        {"centred, landscape phone", {2402, 1081}, R"("size": [200, 60])", {991, 477.5f, 420, 126}, 2.625f},
        {"bottom-right corner of the safe area",
         {1280, 720},
         R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-40, -40], "size": [120, 120],
            "safeArea": true)",
         {1080, 540, 120, 120},
         1.0f,
         {30, 0, 40, 20}},
        {"top-left corner ignores the safe area unless asked",
         {1280, 720},
         R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [10, 10])",
         {0, 0, 10, 10},
         1.0f,
         {30, 30, 0, 0}},
        {"portrait block on a screen taller than wide",
         {720, 1280},
         R"("size": [200, 100], "position": [300, 0], "portrait": {"position": [0, 200], "size": [600, 50]})",
         {60, 815, 600, 50}},
        {"portrait block leaves a landscape screen alone",
         {1280, 720},
         R"("size": [200, 100], "position": [300, 0], "portrait": {"position": [0, 200], "size": [600, 50]})",
         {840, 310, 200, 100}},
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
        f.app().setPixelsPerPoint(c.pixelsPerPoint);
        f.app().setSafeInsets(c.insets);
        ASSERT_TRUE(f.loadJson(oneWidget(c.layout))) << c.what;
        f.step();
        const Rect& r = widget<RectLayout>("Widget").screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what;
    }
}

TEST_F(RectLayoutTest, AGridFillsRowsCentredAndTakesFewerColumnsUpright) {
    const std::string scene =
        R"({"objects": [{"id": "c", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "g", "name": "Grid", "components": [{"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "size": [0, 0]}, {"type": "GridLayout", "cellSize": [100, 100], "spacing": [20, 10], "columns": 3,
          "portraitColumns": 2}],
         "children": [
          {"id": "a", "name": "A", "components": [{"type": "RectLayout", "position": [999, 999]}, {"type": "Image"}]},
          {"id": "h", "name": "Hidden", "active": false, "components": [{"type": "Image"}]},
          {"id": "b", "name": "B", "components": [{"type": "Image"}]},
          {"id": "d", "name": "C", "components": [{"type": "Image"}]},
          {"id": "e", "name": "D", "components": [{"type": "Image"}]}]}]}]})";
    struct Case {
        const char* what;
        Vec2 screen;
        Rect a, d; // the first cell and the last shown child's, screen px
    };
    const Case cases[] = {
        // 3 + 1: the block of two rows is 210 high, the last row's one cell centred under the first.
        {"landscape, three columns", {1280, 720}, {470, 255, 100, 100}, {590, 365, 100, 100}},
        // 2 + 2 upright.
        {"portrait, two columns", {720, 1280}, {250, 535, 100, 100}, {370, 645, 100, 100}},
    };
    for (const Case& c : cases) {
        f.app().setScreenSize(c.screen);
        ASSERT_TRUE(f.loadJson(scene)) << c.what;
        f.step();
        EXPECT_EQ(widget<Image>("A").screenRect(), c.a) << c.what;
        EXPECT_EQ(widget<Image>("D").screenRect(), c.d) << c.what;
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
    f.app().setPixelsPerPoint(2.0f);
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
