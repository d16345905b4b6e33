/*
 * Checks two UiRenderer functions, called without building a renderer. firstShownItem finds the
 * item from which drawing can start and hands the covering panel's colour back through its last
 * argument; readIcon loads a PNG by folder and bare name into RGBA bytes, or returns false with a
 * reason. The icon test works on files it makes in a temporary folder named after its process.
 */
#include "engine/render/UiRenderer.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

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
    // `first` is also the number of items that can be skipped. For panel, panel, text it is 2: the
    // second panel runs from -10 to 1290 and from -10 to 730, so it covers 1280 x 720. A panel 700
    // high leaves 20 rows open and gives 0.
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
        // At 0 no panel was turned into a backdrop, so there is no colour to compare.
        if (c.first > 0) {
            EXPECT_EQ(backdrop, dark) << c.why;
        }
    }
}

TEST(UiRendererTest, AnIconIsReadOnlyFromARegularFileWhoseHeaderStatesASensibleSize) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sneak-icons-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const unsigned char white[4 * 4 * 4] = {255};
    ASSERT_TRUE(stbi_write_png((dir / "Fine.png").c_str(), 4, 4, 4, white, 16));
    // A header stating 16000 x 16000: decoded, a picture of a gigabyte from a file of bytes.
    const unsigned char bomb[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                  'R',  0,   0,   0x3e, 0x80, 0,    0,    0x3e, 0x80, 8, 6, 0,  0,   0};
    std::ofstream(dir / "Bomb.png", std::ios::binary).write(reinterpret_cast<const char*>(bomb), sizeof bomb);
    // Nothing writes to this pipe, so a plain open for reading would hang the test; the refusal
    // has to come before that.
    ASSERT_EQ(::mkfifo((dir / "Pipe.png").c_str(), 0644), 0);
    const struct {
        const char* name;
        const char* says; // empty: read
    } cases[] = {
        {"Fine", ""},
        {"Bomb", "16000 x 16000 pixels; at most 4096 x 4096"},
        {"Pipe", "is a named pipe, not a file"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        std::string error;
        EXPECT_EQ(UiRenderer::readIcon(dir.string(), c.name, rgba, w, h, error), *c.says == 0) << c.name;
        if (*c.says) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        } else {
            // 4 x 4 pixels of 4 bytes make 64.
            EXPECT_EQ(rgba.size(), 64u);
        }
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace sneak
