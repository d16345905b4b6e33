/*
 * Checks the set of characters and pixel sizes that text needs: decoding UTF-8, collecting what is
 * new, and listing the characters as ranges. The add calls return whether something was new, and
 * the generation number moves only when characters are really added, so a caller can compare it to
 * see whether its glyphs are out of date.
 */
#include "engine/render/GlyphSet.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

TEST(GlyphSetTest, DecodesUtf8AndReplacesBadBytes) {
    // Some literals are split because a hex escape takes in all hex digits after it: \xFF followed
    // directly by a would be one escape.
    struct Case {
        const char* text;
        std::vector<uint32_t> expected;
        const char* why;
    } cases[] = {
        {"Az", {'A', 'z'}, "ASCII"},
        {"\xD0\x9F\xD1\x80", {0x41F, 0x440}, "Cyrillic, two bytes"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", {0x4F60, 0x597D}, "Chinese, three bytes"},
        {"\xF0\x9F\x98\x80", {0x1F600}, "four bytes"},
        {"\xFF"
         "a",
         {0xFFFD, 'a'},
         "a byte that starts nothing"},
        {"\xE4\xBD", {0xFFFD, 0xFFFD}, "cut short at the end"},
        {"\xC0\xAF", {0xFFFD}, "overlong form of '/'"},
        {"\xED\xA0\x80", {0xFFFD}, "a surrogate"},
        {"\xE4"
         "ab",
         {0xFFFD, 'a', 'b'},
         "a lead byte followed by ASCII"},
    };
    for (const Case& c : cases) {
        std::string_view text(c.text);
        std::vector<uint32_t> got;
        // decodeUtf8 moves pos itself, so it must advance on bad input too or this loop never
        // ends. The cut-off E4 BD gives two replacements, one per byte, while the overlong C0 AF
        // is consumed whole and gives one.
        for (size_t pos = 0; pos < text.size();) got.push_back(GlyphSet::decodeUtf8(text, pos));
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

TEST(GlyphSetTest, OnlyNewCharactersAndSizesAdvanceTheGeneration) {
    GlyphSet g;
    EXPECT_TRUE(g.contains('a'));
    uint64_t start = g.generation();
    EXPECT_FALSE(g.addText("hello, world 42"));
    EXPECT_EQ(g.generation(), start);
    EXPECT_TRUE(g.addText("Привет 你好"));
    uint64_t after = g.generation();
    EXPECT_GT(after, start);
    EXPECT_FALSE(g.addText("你好 Привет"));
    EXPECT_EQ(g.generation(), after);
    EXPECT_TRUE(g.contains(0x4F60));

    // Sizes round to whole pixels and are capped: 18.4 becomes 18, 17.6 also becomes 18 and adds
    // nothing, and 1000 becomes 160.
    EXPECT_TRUE(g.addSize(18.4f));
    EXPECT_FALSE(g.addSize(17.6f));
    EXPECT_TRUE(g.addSize(1000.0f));
    EXPECT_EQ(g.sizes(), (std::vector<int>{18, 160}));
    g.clearSizes();
    EXPECT_TRUE(g.sizes().empty());
}

TEST(GlyphSetTest, ControlsAndCharactersPastTheBasicPlaneAreLeftOut) {
    GlyphSet g;
    EXPECT_FALSE(g.addText("\n\t\x7F"));
    // 0x1F600 lies above 0xFFFF and would not fit the 16-bit values that ranges returns.
    EXPECT_FALSE(g.addCodepoint(0x1F600));
    EXPECT_FALSE(g.contains('\n'));
}

TEST(GlyphSetTest, RangesJoinRunsAndEndWithZero) {
    GlyphSet g;
    g.addText("\xD0\x90\xD0\x91\xD0\x92"); // А Б В: one run
    g.addText("\xE4\xBD\xA0");             // 你
    // Each run is a first and last character, both included, and a 0 closes the list: three
    // neighbouring letters give 0x410, 0x412, 0.
    std::vector<uint16_t> cyr = g.ranges([](uint32_t c) { return c >= 0x400 && c < 0x500; });
    EXPECT_EQ(cyr, (std::vector<uint16_t>{0x410, 0x412, 0}));
    std::vector<uint16_t> all = g.ranges();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.back(), 0);
    // Printable ASCII is always one run.
    EXPECT_EQ(all[0], 0x20);
    EXPECT_EQ(all[1], 0x7E);
}

} // namespace
} // namespace sneak
