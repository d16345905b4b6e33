#pragma once
// The UI pass on screen: draws the UI system's draw list (retained widgets and immediate-mode
// controls) with Dear ImGui's draw lists, over the 3D view.
//
// Fonts: DejaVu Sans for Latin and Cyrillic, merged with Droid Sans Fallback for Chinese and
// Japanese, baked at exactly the pixel sizes the texts use and only for the characters the
// game's strings hold (a full CJK atlas costs ~300 ms and 32 MB). New characters or sizes are
// noticed as they appear and the atlas is rebuilt before the next frame's UI is drawn.
//
// Per frame, after Engine::step and the 3D renderer: prepare(drawList) → the platform's ImGui
// backend NewFrame → begin() → draw() → (debug windows) → end().

#include "engine/core/Math.h"
#include "engine/render/GlyphSet.h"
#include "engine/ui/UIDrawItem.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace sneak {

struct UiRendererSettings {
    std::string latinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string cjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    /// Text size of immediate-mode controls and debug windows (their rects are not scaled
    /// either). In px, 6 to 160.
    float guiFontSize = 15.0f;
    /// Folder of icon pictures: an Image's icon "key" reads "<folder>/key.png" ("" = none).
    std::string iconDirectory;
    /// Most text sizes kept in the atlas; past that the atlas keeps only the sizes in use.
    int maxFontSizes = 10;
    /// GLSL version line for ImGui's GL backend.
    std::string glslVersion = "#version 330 core";
};

class UiRenderer {
public:
    /// Named GL textures that icons may show (render textures of texture cameras); 0 when none.
    using TextureLookup = std::function<unsigned int(const std::string& name)>;

    explicit UiRenderer(UiRendererSettings settings = {});
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Makes the ImGui context and its GL backend. Needs a current GL context.
    bool init(std::string& error);
    void setTextureLookup(TextureLookup lookup) { m_textures = std::move(lookup); }

    /// The characters and sizes the atlas must hold; add the game's strings here at start-up
    /// and at scene loads so hidden panels are ready before they show.
    GlyphSet& glyphs() { return m_glyphs; }
    /// Notes the characters and sizes of `items` and rebuilds the atlas when something is new.
    /// Call before begin(), outside an ImGui frame.
    void prepare(const std::vector<UIDrawItem>& items);
    /// Starts the ImGui frame at `screen` pixels (after the platform backend's NewFrame).
    void begin(Vec2 screen, float dt);
    /// Index of the first item that shows: the one after the last opaque, untextured Image that
    /// covers all of `screen` (0 when none does). Everything drawn before such a backdrop, the 3D
    /// view included, is hidden; `backdrop` gets its colour.
    /// Reads the icon `name` of `directory` as RGBA pixels: a regular file inside the folder,
    /// within its size budget, whose header states at most 4096 × 4096 pixels, checked before it
    /// is decoded. False with `error` saying why.
    static bool readIcon(const std::string& directory, const std::string& name, std::vector<unsigned char>& rgba,
                         int& width, int& height, std::string& error);
    static size_t firstShownItem(const std::vector<UIDrawItem>& items, Vec2 screen, Color& backdrop);
    /// Draws the items from `first` on, back to front, into ImGui's background layer.
    void draw(const std::vector<UIDrawItem>& items, size_t first = 0);
    /// Renders ImGui's frame into the current framebuffer.
    void end();

    /// The font baked closest above `pixels` (never null after init).
    ImFont* fontFor(float pixels) const;

private:
    struct BakedFont {
        int pixels;
        ImFont* font;
    };
    void rebuildAtlas();
    void drawText(ImDrawList& dl, const UIDrawItem& item, float size, unsigned int color);
    unsigned int iconTexture(std::string_view name);

    UiRendererSettings m_settings;
    GlyphSet m_glyphs;
    uint64_t m_builtGeneration = ~0ull;
    std::vector<BakedFont> m_fonts;
    /// The font files, read once; every atlas build reads them from here.
    std::vector<char> m_latinData;
    std::vector<char> m_cjkData;
    std::vector<uint16_t> m_ranges;
    bool m_haveLatin = false;
    bool m_haveCjk = false;
    /// Frames that wanted the missing CJK font; it is looked for every 30th.
    unsigned m_cjkLooks = 0;
    int m_atlasBuilds = 0;
    bool m_initialised = false;
    TextureLookup m_textures;
    std::unordered_map<std::string, unsigned int> m_icons;
    std::string m_iconKey;
    std::vector<const char*> m_lineStarts;
    std::vector<const char*> m_lineEnds;
};

} // namespace sneak
