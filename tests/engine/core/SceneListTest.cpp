/*
 * Reads the list of scene names from JSON and checks lookups both ways, by name and by position.
 * Bad lists must report all their problems at once, one line each, and leave the list as it was.
 */
#include "engine/core/SceneList.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sneak;

TEST(SceneListTest, ReadsNamesByPosition) {
    SceneList list;
    std::string error;
    ASSERT_TRUE(list.loadJson(R"({"scenes": ["Splash", "1", "2", "LevelSelect"]})", error)) << error;
    // Positions start at 0 and names are plain text: '2' is at 2 because two names come before it,
    // not because of its digit.
    EXPECT_EQ(list.indexOf("2"), 2);
    EXPECT_EQ(list.indexOf("Missing"), -1);
    EXPECT_EQ(list.nameAt(3).value(), "LevelSelect");
    EXPECT_FALSE(list.nameAt(4).has_value());
    EXPECT_FALSE(list.nameAt(-1).has_value());
}

TEST(SceneListTest, RejectsMalformedListsNamingEveryProblemAtItsPlace) {
    struct Case {
        const char* text;
        std::vector<std::string> problems;
    };
    // Entries in messages count from 1, unlike positions in lookups: the number 3 in the first
    // such list is scenes[2].
    const Case cases[] = {
        {"{", {"malformed JSON at byte"}},
        {R"({"scenes": "Splash"})", {"field 'scenes'"}},
        {R"({})", {"'scenes'"}},
        {R"({"scenes": ["A", 3]})", {"field 'scenes[2]': must be a scene's name, not a number"}},
        {R"({"scenes": ["A", "", "A", "a/b"]})",
         {"field 'scenes[2]': must be a scene's name", "field 'scenes[3]': scene 'A' is listed twice",
          "field 'scenes[4]': 'a/b' is not a valid scene name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SceneList list({"Splash"});
        std::string error;
        EXPECT_FALSE(list.loadJson(c.text, error));
        for (const std::string& problem : c.problems) EXPECT_NE(error.find(problem), std::string::npos) << error;
        // Lines are newlines plus one, so an unexpected extra problem fails too.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n') + 1, static_cast<long>(c.problems.size())) << error;
        EXPECT_EQ(list.names(), std::vector<std::string>{"Splash"}) << "a failed read keeps the list it had";
    }
}
