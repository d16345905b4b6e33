/*
 * Checks a component that writes one of its language strings into the Text on the same object,
 * chosen by the number stored in the preferences. Scenes are built from inline JSON in a headless
 * engine, the language is stored before or after loading, and frames are stepped to separate what
 * happens on waking from what a later tick does. The preferences are the only link between the
 * tests and the labels, so a language stored after a label woke shows only at a tick.
 */
#include "game/frontend/TranslateScript.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/PrefKeys.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace sneak {
namespace {

using testing::SceneFixture;

// Two localised labels whose Texts hold no string of their own; the second has no Chinese string.
const char* kLabels = R"({"objects": [
  {"id": "a", "name": "Play", "components": [
    {"type": "Text"},
    {"type": "TranslateScript", "English": "Play", "Spanish": "Jugar", "Russian": "Играть", "German": "Spielen",
     "Italian": "Gioca", "Chinese": "开始游戏", "Japanese": "プレイ"}]},
  {"id": "b", "name": "Quit", "components": [
    {"type": "Text"},
    {"type": "TranslateScript", "English": "Quit", "Spanish": "Salir", "Russian": "Выход", "German": "Beenden",
     "Italian": "Esci", "Chinese": "", "Japanese": "終了"}]}
]})";

struct TranslateScriptTest : ::testing::Test {
    // The types must be registered before a scene is loaded, since the JSON names its components
    // by type.
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    PrefsStore& prefs() { return *fx.engine().service<PrefsStore>(); }
    // Needs a loaded object of this name that has a Text; both lookups are dereferenced unchecked.
    const std::string& text(const char* name) { return fx.find(name)->getComponent<Text>()->text(); }
};

TEST_F(TranslateScriptTest, EveryTextShowsTheStoredLanguageAsSoonAsTheSceneIsLoaded) {
    struct Case {
        std::optional<int> language; // nullopt: the key is absent
        const char* play;
        const char* quit;
    };
    // The stored numbers do not follow the field order in the JSON: 1 picks Russian and 2 Spanish,
    // though Spanish is listed first.
    const Case cases[] = {
        {std::nullopt, "Play", "Quit"}, // a fresh installation reads English
        {0, "Play", "Quit"},
        {1, "Играть", "Выход"},
        {2, "Jugar", "Salir"},
        {3, "Spielen", "Beenden"},
        {4, "Gioca", "Esci"},
        {5, "开始游戏", ""}, // an empty string shows an empty text
        {6, "プレイ", "終了"},
        {7, "Play", "Quit"}, // outside 0..6 the English string stands in
        {-1, "Play", "Quit"},
    };
    for (const Case& c : cases) {
        // -100 marks the absent key in a failure's trace, as -1 is itself a case.
        SCOPED_TRACE(c.language ? *c.language : -100);
        // An engine for each case keeps one case's stored language out of the next, and leaves the
        // key truly absent for nullopt.
        SceneFixture local{[](Engine& e) { registerGameTypes(e.registry()); }};
        if (c.language) local.engine().service<PrefsStore>()->setInt(prefkeys::kLanguage, *c.language);
        ASSERT_TRUE(local.loadJson(kLabels));
        // Set when the objects wake, before the first frame and its first tick.
        EXPECT_EQ(local.find("Play")->getComponent<Text>()->text(), c.play);
        // Case 5 shows that the English fallback depends on the number alone: an empty Chinese
        // string does not bring "Quit" back.
        EXPECT_EQ(local.find("Quit")->getComponent<Text>()->text(), c.quit);
        // The first tick must leave the woken text as it was, also for 7 and -1, where the English
        // string has to stay.
        local.step();
        EXPECT_EQ(local.find("Play")->getComponent<Text>()->text(), c.play);
        EXPECT_EQ(local.find("Quit")->getComponent<Text>()->text(), c.quit);
    }
}

TEST_F(TranslateScriptTest, ALabelShownLaterShowsTheLanguageStoredByThen) {
    // A hidden panel's label wakes when the panel is first shown, in the language of that moment.
    ASSERT_TRUE(fx.loadJson(R"({"objects": [{"id": "panel", "name": "Panel", "active": false, "children": [
        {"id": "l", "name": "Label", "components": [{"type": "Text", "text": "left over"},
          {"type": "TranslateScript", "English": "Paused", "Italian": "In pausa"}]}]}]})"));
    fx.step();
    // Stored after a frame has run with the panel hidden, so Italian can appear only if the label
    // reads the language on waking.
    prefs().setInt(prefkeys::kLanguage, 4);
    fx.find("Panel")->setActive(true);
    fx.step();
    EXPECT_EQ(text("Label"), "In pausa");
}

TEST_F(TranslateScriptTest, TheTextIsSetAgainAtEveryTickAndOnlyThen) {
    prefs().setInt(prefkeys::kLanguage, 3);
    ASSERT_TRUE(fx.loadJson(kLabels));
    fx.step();
    ASSERT_EQ(text("Play"), "Spielen");

    // Something else writes the text between two ticks; the next tick puts the string back.
    fx.find("Play")->getComponent<Text>()->setText("changed");
    prefs().setInt(prefkeys::kLanguage, 7);
    // Long enough for one tick to pass with 7 stored. On waking 7 would give English, but a tick
    // leaves the text alone.
    fx.stepSeconds(4.0);
    EXPECT_EQ(text("Play"), "changed"); // 7 changes nothing
    prefs().setInt(prefkeys::kLanguage, 3);
    // Ticks come 4 s apart: 4.0 + 3.9 = 7.9 s stops just short of the next one, and the 0.2 s
    // below carries time past 8 s.
    fx.stepSeconds(3.9);
    EXPECT_EQ(text("Play"), "changed");
    fx.stepSeconds(0.2);
    EXPECT_EQ(text("Play"), "Spielen");
}

TEST_F(TranslateScriptTest, AnObjectWithoutATextFailsToLoadNamingTheObject) {
    LoadResult r = fx.engine().loadSceneFromJson(
        R"({"objects": [{"id": "hud", "name": "Hud", "children": [
             {"id": "label", "name": "WinLabel", "components": [{"type": "TranslateScript", "English": "You win"}]}]}]})",
        "Broken");
    ASSERT_FALSE(r.ok());
    // The message gives the path from the root, parent first, so that labels sharing a name can be
    // told apart.
    EXPECT_NE(r.message().find("Hud/WinLabel"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("TranslateScript"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("needs a Text"), std::string::npos) << r.message();
}

TEST_F(TranslateScriptTest, TheLabelTemplateIsALocalisedTextThatFollowsALanguageChange) {
    prefs().setInt(prefkeys::kLanguage, 6);
    ASSERT_TRUE(fx.loadJson(R"({"objects": [{"template": "UiLabel", "id": "l", "name": "Won", "overrides": [
        {"component": "TranslateScript", "settings": {"English": "You made it!", "Japanese": "成功！"}}]}]})"));
    fx.step();
    EXPECT_EQ(text("Won"), "成功！");
    prefs().setInt(prefkeys::kLanguage, 0);
    // Slightly more than one 4 s period, so a tick is sure to fall within it.
    fx.stepSeconds(4.1);
    EXPECT_EQ(text("Won"), "You made it!");
}

} // namespace
} // namespace sneak
