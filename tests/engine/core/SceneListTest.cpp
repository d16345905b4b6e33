#include "engine/core/SceneList.h"

#include <gtest/gtest.h>

using namespace sneak;

TEST(SceneListTest, ReadsNamesByPosition) {
    SceneList list;
    std::string error;
    ASSERT_TRUE(list.loadJson(R"({"scenes": ["Splash", "1", "2", "LevelSelect"]})", error)) << error;
    EXPECT_EQ(list.indexOf("2"), 2);
    EXPECT_EQ(list.indexOf("Missing"), -1);
    EXPECT_EQ(list.nameAt(3).value(), "LevelSelect");
    EXPECT_FALSE(list.nameAt(4).has_value());
    EXPECT_FALSE(list.nameAt(-1).has_value());
}

TEST(SceneListTest, RejectsMalformedLists) {
    const char* bad[] = {
        "{",                         // malformed JSON
        R"({"scenes": "Splash"})",   // not a list
        R"({"scenes": ["A", "A"]})", // a name twice
        R"({"scenes": ["A", 3]})",   // not a name
    };
    for (const char* text : bad) {
        SceneList list;
        std::string error;
        EXPECT_FALSE(list.loadJson(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}
