/*
 * Turns a list of UI draw items into Dear ImGui draw calls and keeps the font atlas and icon
 * textures those calls need. Each frame, prepare() gathers characters and sizes and rebuilds the
 * atlas if they changed, begin() opens the ImGui frame, draw() fills the background draw list, and
 * end() renders it. The atlas must not change inside a frame, because queued glyphs refer to its
 * texture and fonts. Font file bytes and glyph ranges stay in members since ImGui keeps pointers
 * to them. Icons load on first use and stay cached until destruction.
 */
#include "engine/render/UiRenderer.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/render/GltfChecks.h"
#include "engine/ui/TextAlign.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sneak {

namespace {

// Alpha is scaled before the clamp, so a product above 1 still gives 255. Channels round to
// nearest: 0.5 becomes 127.5 and then 128.
ImU32 toImColor(Color c, float alphaScale = 1.0f) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

// Alpha is left alone, so a darkened colour stays as opaque as it was.
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

/// The biggest icon is a few kilobytes. [Units: bytes]
constexpr size_t kMaxIconBytes = 1u << 20;

// An empty file counts as a failure, like one that cannot be opened. When opening fails, `out`
// keeps its former contents.
bool readFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// Icon names come from scene data and become file names: letters, digits, '_', '-' and '.' only,
// and no "..", so a name cannot reach outside the icon folder.
bool safeIconName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

} // namespace

UiRenderer::UiRenderer(UiRendererSettings settings) : m_settings(std::move(settings)) {}

// Needs the GL context still current. Without a successful init there is nothing to release, since
// a failed init destroys its own ImGui context. The backend keeps its state in that context, so it
// shuts down first.
UiRenderer::~UiRenderer() {
    if (!m_initialised) return;
    for (auto& [name, tex] : m_icons)
        if (tex) glDeleteTextures(1, &tex);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

bool UiRenderer::init(std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep ImGui from writing its settings and log files into the working
    // directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();

    // A missing font is not an error: the flags make rebuildAtlas fall back or leave the CJK part
    // out.
    m_haveLatin = readFile(m_settings.latinFont, m_latinData);
    m_haveCjk = readFile(m_settings.cjkFont, m_cjkData);
    if (!m_haveLatin) logWarning("UI font '{}' is missing: texts use ImGui's built-in font", m_settings.latinFont);
    if (!m_haveCjk)
        logInfo("UI font '{}' is not there (yet): Chinese and Japanese texts show once it is", m_settings.cjkFont);

    // On failure m_initialised stays false, so the destructor will not destroy the context a
    // second time.
    if (!ImGui_ImplOpenGL3_Init(m_settings.glslVersion.c_str())) {
        error = "cannot start ImGui's GL backend";
        ImGui::DestroyContext();
        return false;
    }
    m_initialised = true;
    // The atlas needs at least one size before the first build, otherwise fontFor would have no
    // font to return.
    m_glyphs.addSize(m_settings.guiFontSize);
    rebuildAtlas();
    return true;
}

// Rebuilds all fonts from the glyph set: old texture out, fonts added and packed, new texture in.
// ImFont pointers obtained earlier are dead after the Clear, so it must run outside an ImGui
// frame.
void UiRenderer::rebuildAtlas() {
    ImGuiIO& io = ImGui::GetIO();
    // The first build's texture is made by the backend's device objects.
    if (m_atlasBuilds > 0) ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();
    m_fonts.clear();
    // Kept in a member because the atlas stores the pointer and reads it during Build; a local
    // array would leave it dangling.
    m_ranges = m_glyphs.ranges();
    for (int px : m_glyphs.sizes()) {
        ImFont* font = nullptr;
        if (m_haveLatin) {
            ImFontConfig c;
            // The bytes belong to m_latinData. With ownership left to the atlas, Clear would free
            // memory the vector still holds.
            c.FontDataOwnedByAtlas = false;
            c.OversampleH = 2;
            c.OversampleV = 1;
            c.PixelSnapH = true;
            font = io.Fonts->AddFontFromMemoryTTF(m_latinData.data(), static_cast<int>(m_latinData.size()),
                                                  static_cast<float>(px), &c, m_ranges.data());
        }
        // Reached when the Latin file is missing and also when ImGui could not add it, so the
        // merge below has a base font to join.
        if (!font) {
            ImFontConfig c;
            c.SizePixels = static_cast<float>(px);
            font = io.Fonts->AddFontDefault(&c);
        }
        if (m_haveCjk) {
            // Merged: the characters DejaVu lacks (Chinese, Japanese) come from Droid Sans Fallback.
            ImFontConfig c;
            // As with the Latin font, the vector keeps ownership; the same bytes serve every size.
            c.FontDataOwnedByAtlas = false;
            // Merging adds glyphs to the font added last, so this must directly follow the base
            // font of the same size. Characters the base font already supplies keep its glyphs.
            c.MergeMode = true;
            c.OversampleH = 1;
            c.OversampleV = 1;
            c.PixelSnapH = true;
            io.Fonts->AddFontFromMemoryTTF(m_cjkData.data(), static_cast<int>(m_cjkData.size()), static_cast<float>(px),
                                           &c, m_ranges.data());
        }
        m_fonts.push_back({px, font});
    }
    io.Fonts->Build();
    // The former default pointed into the cleared atlas and has to be replaced before the next
    // frame uses it.
    io.FontDefault = fontFor(m_settings.guiFontSize);
    if (m_atlasBuilds > 0)
        ImGui_ImplOpenGL3_CreateFontsTexture();
    else
        ImGui_ImplOpenGL3_CreateDeviceObjects();
    ++m_atlasBuilds;
    // prepare() compares this with the glyph set's generation to tell whether the atlas is out of
    // date.
    m_builtGeneration = m_glyphs.generation();
}

// Takes the first font at or above the rounded size, which is the closest one as long as the sizes
// are listed in ascending order. With 15 and 24 baked, 15.4 gives 15, 18 gives 24, and 40 falls
// back to the last, 24. Null only while no font is built.
ImFont* UiRenderer::fontFor(float pixels) const {
    int px = static_cast<int>(std::lround(pixels));
    for (const BakedFont& f : m_fonts)
        if (f.pixels >= px) return f.font;
    return m_fonts.empty() ? nullptr : m_fonts.back().font;
}

// Goes over the whole list, including items that a backdrop will hide. Only kinds that carry text
// add to the glyph set.
void UiRenderer::prepare(const std::vector<UIDrawItem>& items) {
    bool wantsCjk = false;
    for (const UIDrawItem& item : items) {
        if (item.kind != UIDrawKind::Text && item.kind != UIDrawKind::GuiLabel && item.kind != UIDrawKind::GuiButton)
            continue;
        m_glyphs.addText(item.text);
        // Lead bytes of U+3000..U+9FFF (kana, CJK ideographs) in UTF-8.
        for (unsigned char c : item.text) wantsCjk = wantsCjk || (c >= 0xE3 && c <= 0xE9);
        // A size of zero or less stands for the GUI size, the same substitution draw() makes.
        m_glyphs.addSize(item.fontSize > 0.0f ? item.fontSize : m_settings.guiFontSize);
    }
    // Sizes pile up as texts change size. Past the limit the set starts again from the GUI size
    // and the sizes of this frame's Text items.
    if (static_cast<int>(m_glyphs.sizes().size()) > m_settings.maxFontSizes) {
        m_glyphs.clearSizes();
        m_glyphs.addSize(m_settings.guiFontSize);
        for (const UIDrawItem& item : items)
            if (item.kind == UIDrawKind::Text && item.fontSize > 0.0f) m_glyphs.addSize(item.fontSize);
    }
    // A page packs only a few CJK characters and fetches the whole font once Chinese or Japanese
    // is chosen, into the same file: while CJK text shows, look now and then (one file system
    // query) whether the file has changed.
    if (wantsCjk && m_cjkLooks++ % 30 == 0) {
        // The counter moves only in frames that show such text: the first one looks at once (0 %
        // 30 is 0), then the 30th and 60th after it. The error code form makes a missing file an
        // ordinary result instead of an exception.
        std::error_code ec;
        auto size = std::filesystem::file_size(m_settings.cjkFont, ec);
        // Only a different size counts as a change, which spares reading the file again. The read
        // replaces the buffer the current atlas points into, so a rebuild has to follow before the
        // fonts are used.
        if (!ec && size != m_cjkData.size() && readFile(m_settings.cjkFont, m_cjkData)) {
            m_haveCjk = true;
            logInfo("UI font '{}' arrived ({} bytes): Chinese and Japanese texts show", m_settings.cjkFont,
                    m_cjkData.size());
            // This build already covers the characters and sizes noted above, so the generation
            // check below is not needed.
            rebuildAtlas();
            return;
        }
    }
    if (m_glyphs.generation() != m_builtGeneration) rebuildAtlas();
}

// The backend's NewFrame comes before ImGui's own, and display size and time step must be set by
// then.
void UiRenderer::begin(Vec2 screen, float dt) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Widget rects are drawable pixels; draw in those, one to one.
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui expects a positive time step, so a paused or first frame with 0 passes as 1/60 s.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void UiRenderer::end() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Reads, checks the header, then decodes, stopping at the first failure with `error` set. It uses
// no GL and no renderer state, so it works without an instance.
bool UiRenderer::readIcon(const std::string& directory, const std::string& name, std::vector<unsigned char>& rgba,
                          int& width, int& height, std::string& error) {
    // Read as every data file is, and refused by the size its header states before it is
    // decoded: a 1 MB file may state a picture of gigabytes.
    std::vector<uint8_t> bytes;
    // The order matters: the header check runs only on bytes that were read in full.
    if (readDataBytes(directory + "/" + name + ".png", kMaxIconBytes, bytes, error, directory) != DataFileStatus::Ok ||
        !gltf::checkImageHeader(bytes.data(), bytes.size(), error))
        return false;
    int channels = 0;
    // Asking for 4 channels yields RGBA whatever the file stores, so the size below holds: 64 × 64
    // pixels give 16384 bytes.
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("the picture does not decode (") + stbi_failure_reason() + ")";
        return false;
    }
    // Copied into the vector so that stb's buffer can be freed here and callers own plain memory.
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

// Returns the cached texture, or loads it at the first request. A failure is cached as 0 too, so a
// bad icon costs one file read and one round of warnings rather than one per frame.
unsigned int UiRenderer::iconTexture(std::string_view name) {
    // The member string is reused as the map key, which saves an allocation on most lookups.
    m_iconKey.assign(name);
    auto it = m_icons.find(m_iconKey);
    if (it != m_icons.end()) return it->second;
    GLuint tex = 0;
    if (!m_settings.iconDirectory.empty() && safeIconName(name)) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        std::string why;
        const unsigned char* pixels = nullptr;
        if (readIcon(m_settings.iconDirectory, m_iconKey, rgba, w, h, why))
            pixels = rgba.data();
        else
            logWarning("Icon '{}': {}", m_iconKey, why);
        if (pixels) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would
            // leave the texture incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Clamping keeps linear filtering from mixing in the opposite edge at the icon's
            // border.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    if (!tex) logWarning("Icon '{}' has no picture: drawn as a plain rectangle", m_iconKey);
    m_icons.emplace(m_iconKey, tex);
    return tex;
}

// Works in two passes: it first splits the text into lines, then places them, because vertical
// alignment needs the line count. The lines are pointers into item.text, valid for this call only.
void UiRenderer::drawText(ImDrawList& dl, const UIDrawItem& item, float size, ImU32 color) {
    ImFont* font = fontFor(size);
    if (!font || item.text.empty()) return;
    // Makes up for a font baked at another size: 18 px text on a 24 px font gives 0.75.
    const float scale = size / font->FontSize;
    const char* p = item.text.data();
    const char* end = p + item.text.size();
    m_lineStarts.clear();
    m_lineEnds.clear();
    // The test is `<=` so that a trailing newline counts: "A\n" gives two lines, the second empty.
    while (p <= end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = nl ? nl : end;
        const char* cur = p;
        // An empty line is stored with equal start and end, so it keeps its height in the layout
        // though nothing is drawn.
        if (cur == lineEnd) {
            m_lineStarts.push_back(cur);
            m_lineEnds.push_back(cur);
        }
        while (cur < lineEnd) {
            // A box width of zero or less turns wrapping off.
            const char* wrap =
                item.rect.width > 0.0f ? font->CalcWordWrapPositionA(scale, cur, lineEnd, item.rect.width) : lineEnd;
            // A word wider than the box still takes at least one character per line.
            if (wrap <= cur) {
                // Without this step `cur` would not advance and the loop would not end. The loop
                // below skips UTF-8 continuation bytes (10xxxxxx), so a character is not cut in
                // half.
                wrap = cur + 1;
                while (wrap < lineEnd && (static_cast<unsigned char>(*wrap) & 0xC0) == 0x80) ++wrap;
            }
            m_lineStarts.push_back(cur);
            m_lineEnds.push_back(wrap);
            // Spaces at a wrap point are dropped so the next line does not begin indented.
            cur = wrap;
            while (cur < lineEnd && *cur == ' ') ++cur;
        }
        if (!nl) break;
        p = nl + 1;
    }
    const float lineHeight = font->FontSize * scale;
    Vec2 f = textAlignFactors(item.align);
    // The free height is shared out by the factor: two 20 px lines in a 100 px box at factor 0.5
    // start 30 px down. Text taller than the box gives a negative share and sticks out above it
    // unless the factor is 0.
    float y = item.rect.y + (item.rect.height - lineHeight * static_cast<float>(m_lineStarts.size())) * f.y;
    for (size_t i = 0; i < m_lineStarts.size(); ++i, y += lineHeight) {
        if (m_lineStarts[i] == m_lineEnds[i]) continue;
        float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, m_lineStarts[i], m_lineEnds[i]).x;
        float x = item.rect.x + (item.rect.width - w) * f.x;
        // Whole pixels keep the glyphs sharp.
        dl.AddText(font, size, ImVec2(std::floor(x + 0.5f), std::floor(y + 0.5f)), color, m_lineStarts[i],
                   m_lineEnds[i]);
    }
}

// Searches from the end, so the topmost backdrop wins: one at index 2 returns 3, and the caller
// paints its colour in its stead. Images with an icon do not qualify, since a picture may have
// see-through pixels. `backdrop` is untouched when 0 comes back.
size_t UiRenderer::firstShownItem(const std::vector<UIDrawItem>& items, Vec2 screen, Color& backdrop) {
    for (size_t i = items.size(); i-- > 0;) {
        const UIDrawItem& item = items[i];
        const Rect& r = item.rect;
        if (item.kind == UIDrawKind::Image && item.icon.empty() && item.color.a >= 1.0f && r.x <= 0.0f && r.y <= 0.0f &&
            r.x + r.width >= screen.x && r.y + r.height >= screen.y) {
            backdrop = item.color;
            return i + 1;
        }
    }
    return 0;
}

// List order is paint order, later items over earlier ones. Must run between begin() and end().
void UiRenderer::draw(const std::vector<UIDrawItem>& items, size_t first) {
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    for (size_t index = first; index < items.size(); ++index) {
        const UIDrawItem& item = items[index];
        const Rect& r = item.rect;
        ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
        switch (item.kind) {
        case UIDrawKind::Image: {
            ImU32 col = toImColor(item.color);
            GLuint tex = 0;
            bool flipped = false;
            if (!item.icon.empty()) {
                m_iconKey.assign(item.icon);
                // Texture cameras (the minimap) first: their textures have GL's bottom-up rows.
                if (m_textures) tex = m_textures(m_iconKey);
                // A looked-up texture is stored bottom row first, so its V coordinates are swapped
                // below. Icon files are uploaded top row first and are not.
                flipped = tex != 0;
                if (!tex) tex = iconTexture(item.icon);
            }
            if (tex) {
                ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex));
                dl.AddImage(id, a, b, ImVec2(0.0f, flipped ? 1.0f : 0.0f), ImVec2(1.0f, flipped ? 0.0f : 1.0f), col);
            } else {
                // An Image without an icon, or whose icon failed to load, shows as a filled
                // rectangle in its colour.
                dl.AddRectFilled(a, b, col);
            }
            if (item.pressed) {
                // A pressed face sinks: a shadow along its top and left edges.
                float t = std::max(2.0f, std::min(r.width, r.height) * 0.06f);
                ImU32 shade = IM_COL32(0, 0, 0, 90);
                dl.AddRectFilled(a, ImVec2(b.x, a.y + t), shade);
                dl.AddRectFilled(ImVec2(a.x, a.y + t), ImVec2(a.x + t, b.y), shade);
            }
            break;
        }
        case UIDrawKind::Text: {
            float size = item.fontSize > 0.0f ? item.fontSize : m_settings.guiFontSize;
            drawText(dl, item, size, toImColor(item.color));
            break;
        }
        case UIDrawKind::Slider: {
            // The whole rectangle takes a thumb; the track is a bar through its middle with a knob.
            float track = std::min(r.height, std::max(6.0f, r.height * 0.36f));
            // A 40 px high slider gets a 14.4 px track and a knob of radius 15.84. At 10 px the
            // track is held at 6 and the knob at 5, so neither leaves the rectangle vertically.
            float knob = std::min(r.height * 0.5f, track * 1.1f);
            float v = std::clamp(item.value, 0.0f, 1.0f);
            float round = track * 0.5f;
            float midY = (a.y + b.y) * 0.5f;
            // The knob's centre travels between points one radius in from each end, so the knob
            // stays inside at values 0 and 1.
            float left = a.x + knob, right = b.x - knob;
            ImVec2 ta(a.x, midY - track * 0.5f), tb(b.x, midY + track * 0.5f);
            dl.AddRectFilled(ta, tb, toImColor(scaled(item.color, 0.35f), 0.8f), round);
            float at = left + (right - left) * v;
            // The filled part ends at the knob's centre; the knob, drawn afterwards, covers that
            // end.
            if (v > 0.0f) dl.AddRectFilled(ta, ImVec2(at, tb.y), toImColor(item.color), round);
            dl.AddCircleFilled(ImVec2(at, midY), knob, toImColor(item.color), 32);
            break;
        }
        case UIDrawKind::Toggle: {
            // The box is the largest square that fits, placed at the rectangle's top left.
            float side = std::min(r.width, r.height);
            ImVec2 boxMax(a.x + side, a.y + side);
            dl.AddRectFilled(a, boxMax, IM_COL32(255, 255, 255, item.disabled ? 90 : 220), side * 0.15f);
            dl.AddRect(a, boxMax, toImColor(item.color), side * 0.15f, 0, std::max(1.5f, side * 0.08f));
            if (item.value > 0.5f) {
                // The tick's corners are fractions of the side, so it grows with the box.
                ImVec2 pts[3] = {ImVec2(a.x + side * 0.22f, a.y + side * 0.52f),
                                 ImVec2(a.x + side * 0.42f, a.y + side * 0.72f),
                                 ImVec2(a.x + side * 0.78f, a.y + side * 0.28f)};
                dl.AddPolyline(pts, 3, toImColor(item.color), 0, std::max(2.0f, side * 0.12f));
            }
            break;
        }
        case UIDrawKind::Stick: {
            Vec2 c = r.center();
            float radius = std::min(r.width, r.height) * 0.5f;
            dl.AddCircleFilled(ImVec2(c.x, c.y), radius, toImColor(item.color, 0.35f), 48);
            // knob is an offset in pixels from the centre, drawn as given without a limit to the
            // ring.
            dl.AddCircleFilled(ImVec2(c.x + item.knob.x, c.y + item.knob.y), radius * 0.45f,
                               toImColor(item.color, item.pressed ? 0.95f : 0.75f), 32);
            break;
        }
        case UIDrawKind::GuiLabel: {
            drawText(dl, item, item.fontSize > 0.0f ? item.fontSize : m_settings.guiFontSize,
                     IM_COL32(255, 255, 255, 255));
            break;
        }
        case UIDrawKind::GuiButton: {
            // Colours come from the ImGui style instead of item.color, so these buttons match
            // ImGui's own windows.
            const ImGuiStyle& style = ImGui::GetStyle();
            ImVec4 face = style.Colors[item.pressed ? ImGuiCol_ButtonActive : ImGuiCol_Button];
            dl.AddRectFilled(a, b, ImGui::ColorConvertFloat4ToU32(face), 4.0f);
            dl.AddRect(a, b, ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Border]), 4.0f);
            drawText(dl, item, item.fontSize > 0.0f ? item.fontSize : m_settings.guiFontSize,
                     IM_COL32(255, 255, 255, 255));
            break;
        }
        }
    }
}

} // namespace sneak
