#include "engine/render/UiRenderer.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

UIDrawItem image(Rect r, Color c, std::string_view icon = {}) {
    UIDrawItem item;
    item.kind = UIDrawKind::Image;
    item.rect = r;
    item.color = c;
    item.icon = icon;
    return item;
}

TEST(UiRendererTest, AnOpaqueFullScreenBackdropHidesWhatIsDrawnBeforeIt) {
    const Vec2 screen{1280, 720};
    const Color dark{0.1f, 0.1f, 0.2f, 1.0f};
    UIDrawItem text;
    text.kind = UIDrawKind::Text;
    text.rect = {0, 0, 1280, 720};
    struct Case {
        std::vector<UIDrawItem> items;
        size_t first;
        const char* why;
    } cases[] = {
        {{}, 0, "no UI"},
        {{image({0, 0, 1280, 720}, dark), text}, 1, "a full-screen panel, then text"},
        {{image({0, 0, 1280, 720}, dark), image({-10, -10, 1300, 740}, dark), text}, 2, "the last backdrop counts"},
        {{image({0, 0, 1280, 700}, dark), text}, 0, "the panel misses the bottom rows"},
        {{image({0, 0, 1280, 720}, {0.1f, 0.1f, 0.2f, 0.9f}), text}, 0, "the panel is see-through"},
        {{image({0, 0, 1280, 720}, dark, "Minimap"), text}, 0, "a picture may have holes"},
        {{text}, 0, "text is never a backdrop"},
    };
    for (const Case& c : cases) {
        Color backdrop;
        EXPECT_EQ(UiRenderer::firstShownItem(c.items, screen, backdrop), c.first) << c.why;
        if (c.first > 0) {
            EXPECT_EQ(backdrop, dark) << c.why;
        }
    }
}

} // namespace
} // namespace sneak
