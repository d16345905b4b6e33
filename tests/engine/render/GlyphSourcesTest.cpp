/*
 * Checks which strings of a parsed JSON tree end up in a GlyphSet. One collector takes the text of
 * Text components, nested children included; the other takes the strings listed in a table.
 */
#include "engine/render/GlyphSet.h"
#include "engine/render/GlyphSources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sneak {
namespace {

TEST(GlyphSourcesTest, TextComponentsAnywhereInATreeAreCollected) {
    // The cat sits in a child of the first object, so it is found only if the walk goes down into
    // children.
    auto scene = nlohmann::json::parse(R"({
        "objects": [{"id": "a", "components": [{"type": "Text", "text": "Жук"}],
                     "children": [{"id": "b", "components": [{"type": "Text", "text": "猫"},
                                                             {"type": "Label", "text": "Ω"}]}]}]})");
    GlyphSet g;
    collectTextComponents(scene, g);
    EXPECT_TRUE(g.contains(0x416));  // Ж
    EXPECT_TRUE(g.contains(0x732B)); // 猫
    // Only Text components count.
    EXPECT_FALSE(g.contains(0x3A9));
}

TEST(GlyphSourcesTest, EveryStringValueOfAListCounts) {
    // The count is a number, so the walk also has to get past a value that is no string.
    auto table = nlohmann::json::parse(R"({"play": ["Играть", "プレイ"], "count": 3})");
    GlyphSet g;
    collectAllStrings(table, g);
    EXPECT_TRUE(g.contains(0x418));  // И
    EXPECT_TRUE(g.contains(0x30D7)); // プ
}

} // namespace
} // namespace sneak
