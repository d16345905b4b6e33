/*
 * Collects the code points and text sizes a font atlas needs as two sorted vectors without
 * duplicates, so membership is a binary search and neighbouring code points merge into runs. Text
 * passes through decodeUtf8 one character at a time into addCodepoint, the gate that keeps
 * unwanted values out. A new entry, or dropping the sizes, moves the generation on, so a caller
 * can compare it to see that its atlas is stale.
 */
#include "engine/render/GlyphSet.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {
constexpr uint32_t kReplacement = 0xFFFD;
}

GlyphSet::GlyphSet() {
    // Printable ASCII is always there: numbers and punctuation show up in texts made at run time
    // (scores, the fps line) that no scene lists.
    for (uint32_t c = 0x20; c < 0x7F; ++c) m_codepoints.push_back(c);
    // Pushed last because it is the largest: the vector must start out sorted for the binary
    // searches. Its presence also means a bad byte in a text adds nothing new.
    m_codepoints.push_back(kReplacement);
}

uint32_t GlyphSet::decodeUtf8(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    int extra;
    uint32_t cp;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut short by the end of the text.
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded next:
            // C3 41 gives U+FFFD, then 'A'.
            ++pos;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    // Overlong forms and surrogates are not characters.
    static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return kReplacement;
    return cp;
}

bool GlyphSet::addCodepoint(uint32_t codepoint) {
    // The 0xFFFF ceiling lets ranges() narrow to 16 bits without loss.
    if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0) || codepoint > 0xFFFF) return false;
    auto it = std::lower_bound(m_codepoints.begin(), m_codepoints.end(), codepoint);
    if (it != m_codepoints.end() && *it == codepoint) return false;
    m_codepoints.insert(it, codepoint);
    ++m_generation;
    return true;
}

bool GlyphSet::addText(std::string_view text) {
    bool added = false;
    for (size_t pos = 0; pos < text.size();) added |= addCodepoint(decodeUtf8(text, pos));
    return added;
}

bool GlyphSet::addSize(float pixels) {
    if (!std::isfinite(pixels)) return false;
    int px = std::clamp(static_cast<int>(std::lround(pixels)), 6, 160);
    auto it = std::lower_bound(m_sizes.begin(), m_sizes.end(), px);
    if (it != m_sizes.end() && *it == px) return false;
    m_sizes.insert(it, px);
    ++m_generation;
    return true;
}

void GlyphSet::clearSizes() {
    if (m_sizes.empty()) return;
    m_sizes.clear();
    ++m_generation;
}

bool GlyphSet::contains(uint32_t codepoint) const {
    return std::binary_search(m_codepoints.begin(), m_codepoints.end(), codepoint);
}

std::vector<uint16_t> GlyphSet::ranges() const {
    return ranges([](uint32_t) { return true; });
}

} // namespace sneak
