#pragma once
// The characters (and text sizes) the game's strings use, so the font atlas holds exactly those.
// GL-free: the UI pass asks it whether the atlas must be rebuilt.

#include <cstdint>
#include <string_view>
#include <vector>

namespace sneak {

/// A growing set of Unicode code points and pixel sizes. Adding text that brings nothing new
/// leaves the generation unchanged, so a per-frame check of unchanged texts costs no rebuild.
class GlyphSet {
public:
    GlyphSet();

    /// Adds every character of UTF-8 `text`; invalid bytes are skipped. True when a new one came.
    bool addText(std::string_view text);
    /// Adds one code point (controls and code points past the Basic Multilingual Plane, which the
    /// atlas cannot hold, are ignored). True when it is new.
    bool addCodepoint(uint32_t codepoint);
    /// Adds a text size in pixels (rounded, clamped to 6..160). True when it is new.
    bool addSize(float pixels);
    /// Forgets every size (the atlas keeps a few; a window resized many times makes many).
    void clearSizes();

    bool contains(uint32_t codepoint) const;
    /// Sorted, unique sizes in pixels.
    const std::vector<int>& sizes() const { return m_sizes; }
    /// The code points as inclusive [first, last] pairs of runs, ending with 0, as font atlases
    /// take them.
    std::vector<uint16_t> ranges() const;
    /// Only the code points for which `pick` is true, as ranges.
    template <class Pick> std::vector<uint16_t> ranges(Pick pick) const;

    /// Grows by one with every new code point or size.
    uint64_t generation() const { return m_generation; }

    /// The next code point of UTF-8 text at `pos` (advanced past it), or U+FFFD for a bad byte.
    static uint32_t decodeUtf8(std::string_view text, size_t& pos);

private:
    std::vector<uint32_t> m_codepoints;
    std::vector<int> m_sizes;
    uint64_t m_generation = 0;
};

template <class Pick> std::vector<uint16_t> GlyphSet::ranges(Pick pick) const {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < m_codepoints.size();) {
        if (!pick(m_codepoints[i])) {
            ++i;
            continue;
        }
        uint32_t first = m_codepoints[i], last = first;
        ++i;
        while (i < m_codepoints.size() && m_codepoints[i] == last + 1 && pick(m_codepoints[i]))
            last = m_codepoints[i++];
        out.push_back(static_cast<uint16_t>(first));
        out.push_back(static_cast<uint16_t>(last));
    }
    out.push_back(0);
    return out;
}

} // namespace sneak
