/*
 * Drives the main menu scene through its buttons, sliders, keys and taps, and checks what it
 * shows, stores, logs and asks of the ad manager. Most tests put preferences in place first and
 * then enter the menu, because it reads them on entry; what is stored later shows only once
 * something refreshes it. The preferences, the engine's log and the recorded ad calls are shared
 * by the steps of a test, so they are cleared wherever a later check counts or orders entries.
 * Sliders and volume follow a frame later, which is why a step stands between a change and its
 * check.
 */
#include "game/frontend/LevelSelect.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/PrefKeys.h"
#include "tests/game/frontend/MenuFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <optional>

namespace sneak {
namespace {

using testing::MenuFixture;

class LevelSelectTest : public MenuFixture {
protected:
    /// The menu scene after its first frame.
    LevelSelect& enterMenu() {
        // The returned reference belongs to the scene just loaded, so entering the menu again
        // calls for a new one.
        enter("LevelSelect");
        return on<LevelSelect>("LevelSelect");
    }
    /// The ad manager of the splash, kept across loads as in the game, then the menu.
    LevelSelect& enterMenuFromSplash() {
        enter("Splash");
        // The splash has to bring the ad manager up. Without it the ad tests would go on with a
        // menu that has nobody to ask.
        EXPECT_NE(adState().Instance, nullptr);
        return enterMenu();
    }
    void press(const std::string& button) { EXPECT_TRUE(on<Button>(button).press()) << button; }
    /// Which of the seven language buttons take presses, "1" for yes, English first.
    static std::string languagePattern(const LevelSelect& m) {
        std::string out;
        // The position in the string is the language's index, and the chosen language is the one
        // that shows '0'.
        for (int i = 0; i < prefkeys::kLanguageCount; ++i) out += m.languageButton(i)->isInteractable() ? '1' : '0';
        return out;
    }
    static int unlockedLevels(const LevelSelect& m) {
        int n = 0;
        // Levels count from 1 here, unlike the languages, which count from 0.
        for (int k = 1; k <= 10; ++k) n += m.levelButton(k)->isInteractable() ? 1 : 0;
        return n;
    }
    static std::string menuSceneText() {
        std::ifstream in(std::string(SNEAK_DATA_DIR) + "/scenes/LevelSelect.json");
        // Reads the whole file: the empty braces are the end iterator that goes with the first
        // one.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    int lineIndex(const std::string& text) {
        // Finds the first line equal to the text, not one that merely contains it. Callers check
        // for -1 before comparing two positions, since -1 would pass as earlier than any real
        // line.
        const auto& lines = fx->log().lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(LevelSelectTest, AFreshInstallationShowsTheMainMenuWithTheFirstRunDefaults) {
    LevelSelect& m = enterMenu();

    EXPECT_TRUE(m.MainMenuPanel->activeSelf());
    EXPECT_FALSE(m.SettingsPanel->activeSelf());
    // English, index 0, is the language in use, so its button is the disabled one.
    EXPECT_EQ(languagePattern(m), "0111111");
    EXPECT_FALSE(m.SwipeControlButton->isInteractable());
    EXPECT_TRUE(m.JoystickControlButton->isInteractable());
    EXPECT_FLOAT_EQ(m.MusicSlider->value(), 0.5f);
    EXPECT_FALSE(m.MuteToggle->isOn());
    EXPECT_EQ(unlockedLevels(m), 1);
    EXPECT_TRUE(m.Level1Button->isInteractable());

    EXPECT_EQ(prefs().getInt(prefkeys::kFirst), 1);
    EXPECT_EQ(prefs().getInt(prefkeys::kLanguage), 0);
    EXPECT_FLOAT_EQ(prefs().getFloat(prefkeys::kMusic), 0.5f);
    // The key is asked for as well as its value, so that a stored 0 is told apart from an absent
    // key.
    EXPECT_TRUE(prefs().hasKey(prefkeys::kMute));
    EXPECT_EQ(prefs().getInt(prefkeys::kMute), 0);
    // The scheme and the progress are never written at first run.
    EXPECT_FALSE(prefs().hasKey(prefkeys::kControlType));
    EXPECT_FALSE(prefs().hasKey(prefkeys::kCompletedLevels));

    ASSERT_NE(m.menuMusic(), nullptr);
    EXPECT_TRUE(m.menuMusic()->isPlaying());
    EXPECT_FLOAT_EQ(m.menuMusic()->volume(), 0.5f);
}

TEST_F(LevelSelectTest, StoredProgressUnlocksTheLevelAfterTheLastOneWon) {
    struct Case {
        int completed;
        int unlocked;
    };
    const Case cases[] = {
        {-3, 1},                             // a broken value still leaves level 1
        {0, 1},                              // nothing won yet
        {1, 2},   {3, 4},   {8, 9}, {9, 10}, // winning level 9 opens the last one
        {10, 10}, {25, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        restart();
        // Stored before the menu is entered. The expected number is the levels won plus one, held
        // between 1 and 10: -3 gives 1, 3 gives 4 and 25 gives 10.
        prefs().setInt(prefkeys::kCompletedLevels, c.completed);
        LevelSelect& m = enterMenu();
        EXPECT_EQ(unlockedLevels(m), c.unlocked);
        // The count alone could be right with the wrong levels open. The open ones must be the
        // first in the row: with 3 won, levels 1 to 4.
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.levelButton(k)->isInteractable(), k <= c.unlocked) << "level " << k;
    }
}

TEST_F(LevelSelectTest, EachLevelButtonAsksForItsOwnLevelScene) {
    // With all ten levels won, no level button refuses the press.
    prefs().setInt(prefkeys::kCompletedLevels, 10);
    enterMenu();
    press("PlayButton");
    // Without the levels in the list the engine names the scene it was asked for and stays.
    engine().sceneList() = SceneList({"Splash", "LevelSelect"});
    for (int k = 1; k <= 10; ++k) {
        press("Level" + std::to_string(k) + "Button");
        EXPECT_EQ(
            fx->log().count("Scene '" + std::to_string(k) + "' couldn't be loaded because it is not in the scene list"),
            1)
            << k;
    }
    // Ten messages in all means that no button asked for a second scene besides its own.
    EXPECT_EQ(fx->log().countContaining("couldn't be loaded"), 10);
}

TEST_F(LevelSelectTest, ChoosingALanguageFlipsItsButtonAtOnceAndTextsFollowAtTheNextTick) {
    // The texts start polling at the beginning of the first frame, before its time passes.
    const double sceneStart = engine().time().time;
    LevelSelect& m = enterMenu();
    Text& label = on<Text>("SettingsButton");
    EXPECT_EQ(label.text(), "Settings");

    press("SettingsButton");
    // The second that passes here shows that the wait for new texts runs from the scene's start,
    // not from the choice of a language.
    fx->stepSeconds(1.0);
    press("RussianButton");
    EXPECT_EQ(languagePattern(m), "1011111");
    EXPECT_FALSE(m.RussianButton->press()); // the chosen language cannot be pressed again

    // The tick 4 s after the scene started, give or take the frame that lands on it.
    const double frame = fx->frameTime;
    // Stops between 1.5 and 0.5 frames before the tick, so the text must still be the old one. The
    // two frames that follow end between 0.5 and 1.5 frames after it, which keeps rounding in the
    // summed time from deciding the result.
    fx->stepUntil([&] { return engine().time().time >= sceneStart + 4.0 - 1.5 * frame; }, 600);
    EXPECT_EQ(label.text(), "Settings");
    fx->step(2);
    EXPECT_EQ(label.text(), "Настройки");

    press("JapaneseButton");
    EXPECT_EQ(languagePattern(m), "1111110");
    // The clock stands just after 4 s, so this goes to about 7.9 s, short of the next tick at 8 s.
    // The 0.2 s below then pass it.
    fx->stepSeconds(3.9);
    EXPECT_EQ(label.text(), "Настройки");
    fx->stepSeconds(0.2);
    EXPECT_EQ(label.text(), "設定");
}

TEST_F(LevelSelectTest, AStoredLanguageOutsideTheSevenEnablesEveryLanguageButton) {
    // The valid indices are 0 to 6, so these are the nearest values on either side.
    for (int language : {7, -1}) {
        SCOPED_TRACE(language);
        restart();
        // Marks the first run as done. Otherwise the first-run defaults would replace the stored
        // language with 0.
        prefs().setInt(prefkeys::kFirst, 1);
        prefs().setInt(prefkeys::kLanguage, language);
        LevelSelect& m = enterMenu();
        EXPECT_EQ(languagePattern(m), "1111111");
        EXPECT_EQ(on<Text>("PlayButton").text(), "Play"); // the scene's own text stays
    }
}

TEST_F(LevelSelectTest, OpeningTheSettingsRefreshesOnlyTheControlButtonsAndClosingOnlyTheLanguageButtons) {
    LevelSelect& m = enterMenu();
    // Stored behind the menu's back, so only a refresh shows them.
    prefs().setInt(prefkeys::kControlType, 2);
    prefs().setInt(prefkeys::kLanguage, 3);

    // Called directly, so nothing but the menu's own refresh can change the buttons.
    m.OpenSettings();
    EXPECT_TRUE(m.SettingsPanel->activeSelf());
    EXPECT_FALSE(m.JoystickControlButton->isInteractable()); // 2 counts as the joystick scheme
    EXPECT_TRUE(m.SwipeControlButton->isInteractable());
    // Still the pattern for English, although 3 is already stored: opening does not look at the
    // language.
    EXPECT_EQ(languagePattern(m), "0111111");

    prefs().setInt(prefkeys::kControlType, 0);
    m.CloseSettings();
    EXPECT_FALSE(m.SettingsPanel->activeSelf());
    // Closing has read the 3, so the button at index 3 is the disabled one now.
    EXPECT_EQ(languagePattern(m), "1110111");
    // The stored scheme went back to 0 before closing, yet the buttons keep showing the joystick
    // as chosen.
    EXPECT_FALSE(m.JoystickControlButton->isInteractable());
    EXPECT_TRUE(m.SwipeControlButton->isInteractable());
}

TEST_F(LevelSelectTest, TheSchemeButtonsStoreTheSchemeAndOfferTheOther) {
    LevelSelect& m = enterMenu();
    press("SettingsButton");
    // 1 is stored for the joystick and 0 for swiping. The button of the scheme in use is disabled,
    // so one of the two can be pressed at any time.
    press("JoystickButton");
    EXPECT_EQ(prefs().getInt(prefkeys::kControlType), 1);
    EXPECT_FALSE(m.JoystickControlButton->isInteractable());
    EXPECT_TRUE(m.SwipeControlButton->isInteractable());
    press("SwipeButton");
    EXPECT_EQ(prefs().getInt(prefkeys::kControlType), 0);
    EXPECT_TRUE(m.JoystickControlButton->isInteractable());
    EXPECT_FALSE(m.SwipeControlButton->isInteractable());
}

TEST_F(LevelSelectTest, WithMuteOnTheMenuMusicIsSilentWhileMusicFollowsTheSlider) {
    LevelSelect& m = enterMenu();
    press("SettingsButton");
    EXPECT_TRUE(on<Toggle>("MuteToggle").press());
    // The slider and the toggle are both changed before the step, so one frame has to store both.
    m.MusicSlider->setValue(0.8f);
    fx->step();
    EXPECT_EQ(prefs().getInt(prefkeys::kMute), 1);
    EXPECT_FLOAT_EQ(prefs().getFloat(prefkeys::kMusic), 0.8f);
    // Mute takes the volume to 0 without touching the stored music value, so the player's setting
    // is still there afterwards.
    EXPECT_FLOAT_EQ(m.menuMusic()->volume(), 0.0f);

    // Moving the slider while muted stores the new value but must not make the music heard.
    m.MusicSlider->setValue(0.3f);
    fx->step();
    EXPECT_FLOAT_EQ(prefs().getFloat(prefkeys::kMusic), 0.3f);
    EXPECT_FLOAT_EQ(m.menuMusic()->volume(), 0.0f);

    EXPECT_TRUE(on<Toggle>("MuteToggle").press());
    EXPECT_FLOAT_EQ(m.menuMusic()->volume(), 0.0f); // the volume comes back with the next frame
    fx->step();
    EXPECT_EQ(prefs().getInt(prefkeys::kMute), 0);
    // Comes back at 0.3, the value set during the mute, not at the 0.8 from before it.
    EXPECT_FLOAT_EQ(m.menuMusic()->volume(), 0.3f);
}

TEST_F(LevelSelectTest, EnteringTheMenuUndoesAPausedAndMutedLevel) {
    // A level left muted (listener 0) and paused (time scale 0), with the stored settings.
    prefs().setInt(prefkeys::kFirst, 1);
    prefs().setInt(prefkeys::kMute, 1);
    prefs().setFloat(prefkeys::kMusic, 0.6f);
    // Both values live in the engine rather than in a scene, so loading the menu does not reset
    // them by itself.
    engine().setTimeScale(0.0f);
    engine().service<AudioSystem>()->setListenerVolume(0.0f);

    LevelSelect& m = enterMenu();
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    // The listener's volume covers all sound. Mute is applied to the menu music's own source
    // below, so button sounds are not silenced with it.
    EXPECT_FLOAT_EQ(engine().service<AudioSystem>()->listenerVolume(), 1.0f);
    // Only the menu music stays silent; the stored volume is kept on the slider.
    EXPECT_TRUE(m.MuteToggle->isOn());
    EXPECT_FLOAT_EQ(m.menuMusic()->volume(), 0.0f);
    EXPECT_FLOAT_EQ(m.MusicSlider->value(), 0.6f);
    EXPECT_EQ(prefs().getInt(prefkeys::kMute), 1);
    EXPECT_FLOAT_EQ(prefs().getFloat(prefkeys::kMusic), 0.6f);
}

TEST_F(LevelSelectTest, MovingBetweenScreensAsksTheAdManagerInOrder) {
    LevelSelect& m = enterMenuFromSplash();
    // Drops the calls made during the splash and the first menu frame, so the lists compared below
    // hold just those of one press.
    ads.zendra.clear();
    ads.kestro.clear();

    press("PlayButton");
    EXPECT_FALSE(m.MainMenuPanel->activeSelf());
    EXPECT_EQ(ads.zendra.calls, std::vector<std::string>{"hideBanner"});
    EXPECT_EQ(adState().Instance->BannerHidden, 1);

    // The order is read from positions in the log, so lines from earlier presses must not be in
    // it.
    fx->log().clear();
    press("BackButton");
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());
    EXPECT_EQ(adState().Instance->BannerHidden, 0);
    // The interstitial is asked for before the banner.
    int interstitial = lineIndex("Showing Ad: Android_Interstitial");
    int banner = lineIndex("Loading banner ad.");
    // Both lines have to be there before they are compared, as a missing one has the position -1.
    ASSERT_GE(interstitial, 0);
    ASSERT_GE(banner, 0);
    EXPECT_LT(interstitial, banner);

    ads.zendra.clear();
    press("SettingsButton");
    EXPECT_EQ(ads.zendra.calls, std::vector<std::string>{"hideBanner"});

    fx->log().clear();
    press("DoneButton");
    // Closing the settings asks for the banner first, then the interstitial.
    interstitial = lineIndex("Showing Ad: Android_Interstitial");
    banner = lineIndex("Loading banner ad.");
    ASSERT_GE(interstitial, 0);
    ASSERT_GE(banner, 0);
    EXPECT_LT(banner, interstitial);
}

TEST_F(LevelSelectTest, SwitchedOffTheMenuAsksForNoInterstitialButStillForTheBanner) {
    LevelSelect& m = enterMenuFromSplash();
    // Switched off after the menu is entered, so the moves below must look at the switch each time
    // and not at a value read earlier.
    adState().AdsSwitchedOff = true;
    ads.zendra.clear();

    // Two round trips, to the level screen and to the settings. Each hides the banner once on the
    // way out, which makes the two calls expected below.
    m.OpenLevelSelect();
    m.GoToMainMenu();
    m.OpenSettings();
    m.CloseSettings();
    // Checked at the ad service and again in the log, so neither the call nor its announcement may
    // slip through.
    EXPECT_EQ(ads.zendra.count("show Android_Interstitial"), 0);
    EXPECT_EQ(fx->log().count("Showing Ad: Android_Interstitial"), 0);
    // Hiding goes on as before; the manager itself declines the banner while switched off (its
    // BannerHidden stays 1). The banner request order is checked with the switch on above.
    EXPECT_EQ(ads.zendra.count("hideBanner"), 2);
    EXPECT_EQ(adState().Instance->BannerHidden, 1);
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());
    EXPECT_FALSE(m.SettingsPanel->activeSelf());
}

TEST_F(LevelSelectTest, WithoutAnAdManagerTheMenuStillWorksAndSaysSoOnce) {
    LevelSelect& m = enterMenu();
    // The menu was entered without the splash, so nothing has created a manager.
    ASSERT_EQ(adState().Instance, nullptr);
    m.OpenLevelSelect();
    m.GoToMainMenu();
    m.OpenSettings();
    m.CloseSettings();
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());
    EXPECT_FALSE(m.SettingsPanel->activeSelf());
    // Four screen changes would each have reason to complain, but the message may come just once.
    EXPECT_EQ(fx->log().countContaining("No ad manager is running"), 1);
}

TEST_F(LevelSelectTest, EscapeOnADesktopGoesBackToTheMainMenu) {
    LevelSelect& m = enterMenu();
    Input& input = *engine().service<Input>();
    // The key is released within the same helper, so that the next call is a new press.
    auto escape = [&] {
        input.keyDown("escape");
        fx->step();
        input.keyUp("escape");
        fx->step();
    };

    // Two ways back are tried, from the level screen and from the settings.
    press("PlayButton");
    escape();
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());

    press("SettingsButton");
    escape();
    EXPECT_FALSE(m.SettingsPanel->activeSelf());
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());

    // Phones have no Escape key: the on-screen buttons are the way back.
    fx->app().setMobile(true);
    // With the mobile flag set the same key press must leave the level screen open.
    press("PlayButton");
    escape();
    EXPECT_FALSE(m.MainMenuPanel->activeSelf());
}

TEST_F(LevelSelectTest, TheBackGestureGoesBackOneScreenAtATime) {
    LevelSelect& m = enterMenu();
    fx->app().setMobile(true);
    Input& input = *engine().service<Input>();
    auto back = [&] {
        // The gesture arrives as a key named "back", apart from "escape", and works with the
        // mobile flag set.
        input.keyDown("back");
        fx->step();
        input.keyUp("back");
        fx->step();
    };
    // Depth 0 is the main menu, 1 the settings or the level screen and 2 the credits, which lie on
    // top of the settings.
    EXPECT_EQ(m.screenDepth(), 0);
    press("SettingsButton");
    m.OpenCredits();
    fx->step();
    EXPECT_EQ(m.screenDepth(), 2);
    back();
    // One gesture closes one screen: from the credits to the settings, not straight to the main
    // menu.
    EXPECT_EQ(m.screenDepth(), 1);
    EXPECT_TRUE(m.SettingsPanel->activeSelf());
    EXPECT_FALSE(m.CreditsPanel->activeSelf());
    back();
    EXPECT_EQ(m.screenDepth(), 0);
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());
    press("PlayButton");
    EXPECT_EQ(m.screenDepth(), 1);
    back();
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());
    // On the main menu back does nothing here: the page lets the browser leave.
    back();
    EXPECT_TRUE(m.MainMenuPanel->activeSelf());
    EXPECT_FALSE(m.SettingsPanel->activeSelf());
}

TEST_F(LevelSelectTest, StoreButtonsOpenTheirPagesAndQuitEndsTheGame) {
    LevelSelect& m = enterMenu();
    press("RateButton");
    press("MoreGamesButton");
    // The addresses come from the menu's own fields, so editing the scene does not break this
    // check. The order matters: the game's page is asked for first.
    EXPECT_EQ(fx->app().openedUrls(), (std::vector<std::string>{m.GameStorePage, m.MakerStorePage}));
    // Checked before the quit button too, so that a store button which ends the game would be
    // noticed.
    EXPECT_FALSE(fx->app().quitRequested());
    press("QuitButton");
    EXPECT_TRUE(fx->app().quitRequested());
}

TEST_F(LevelSelectTest, AMenuSceneWithABadSettingFailsToLoadNamingIt) {
    struct Case {
        const char* field;
        nlohmann::json value; // null removes the setting
        const char* message;
    };
    const Case cases[] = {
        {"GameStorePage", "file:///etc/passwd", "must be an http or https address"},
        {"MakerStorePage", "javascript:alert(1)", "must be an http or https address"},
        {"MusicSlider", nullptr, "is required"},
        {"Level7Button", nullptr, "is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Starts from the real scene for each case and spoils one setting, so the failure can only
        // be due to that one.
        nlohmann::json scene = nlohmann::json::parse(menuSceneText());
        // Both loops go by reference, so the edit lands in the scene that is dumped and loaded
        // below and not in a copy.
        for (auto& object : scene["objects"])
            for (auto& component : object["components"])
                if (component["type"] == "LevelSelect") {
                    if (c.value.is_null())
                        component.erase(c.field);
                    else
                        component[c.field] = c.value;
                }
        LoadResult r = engine().loadSceneFromJson(scene.dump(), "LevelSelect");
        ASSERT_FALSE(r.ok());
        // The message has to name the field as well as the reason, so that whoever edits the scene
        // can find the place.
        EXPECT_NE(r.message().find(c.field), std::string::npos) << r.message();
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
}

/// A finger taps the middle of `object` on screen, as a player does.
void tapOn(testing::SceneFixture& fx, Engine& engine, const GameObject& object) {
    Input& input = *engine.service<Input>();
    // Brings the rectangles up to date, since a panel may have been opened since the last frame.
    engine.service<UISystem>()->layout();
    Vec2 at{0.0f};
    // When an object has several UI components the last one decides the point. With none, the tap
    // would land at (0, 0).
    for (const auto& c : object.components())
        if (auto* e = dynamic_cast<const UIElement*>(c.get())) {
            Rect r = e->screenRect();
            at = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        }
    // Unlike press, which calls the button directly, this goes through input and the UI system, so
    // a locked button can receive it. Begin and end share one finger id and get a frame each, as
    // one tap.
    input.touchBegin(7, at);
    fx.step();
    input.touchEnd(7, at);
    fx.step();
}

TEST_F(LevelSelectTest, LockedLevelsShowALockAndAClickOnOneSaysWhyForAWhile) {
    // Two levels won leave levels 1 to 3 open, so the locks begin at 4.
    prefs().setInt(prefkeys::kCompletedLevels, 2);
    LevelSelect& m = enterMenu();
    press("PlayButton");
    fx->step();
    for (int k = 1; k <= 10; ++k) {
        GameObject* lock = nullptr;
        // The lock is looked up by name among the button's children, so a renamed lock fails the
        // check below.
        for (Transform* child : m.levelButton(k)->gameObject().transform().children())
            if (child->gameObject().name() == "Lock") lock = &child->gameObject();
        ASSERT_NE(lock, nullptr) << k;
        EXPECT_EQ(lock->activeSelf(), k > 3) << "level " << k;
    }
    GameObject& message = *m.LockedLevelMessage;
    EXPECT_FALSE(message.activeSelf());

    // Level 4 is locked: the click opens nothing and the message shows, translated.
    prefs().setInt(prefkeys::kLanguage, prefkeys::German);
    // Takes the levels out of the list, so any attempt to open one leaves a line in the log
    // instead of changing the scene.
    engine().sceneList() = SceneList({"Splash", "LevelSelect"});
    tapOn(*fx, engine(), m.levelButton(4)->gameObject());
    EXPECT_TRUE(message.activeSelf());
    EXPECT_EQ(fx->log().countContaining("couldn't be loaded"), 0);
    // Gives the message a frame to put its text into the language stored after the menu was
    // entered.
    fx->step();
    EXPECT_EQ(message.getComponent<Text>()->text(), "Gesperrt: schaffe zuerst das Level davor.");
    // A second click starts its time again; then it goes.
    fx->stepSeconds(2.0);
    tapOn(*fx, engine(), m.levelButton(9)->gameObject());
    fx->stepSeconds(2.0);
    // About 4 s after the first tap but 2 s after the second. The message is gone 0.6 s later, so
    // a time counted from the first tap would have run out before this check.
    EXPECT_TRUE(message.activeSelf());
    fx->stepSeconds(0.6);
    EXPECT_FALSE(message.activeSelf());

    // An open level opens and says nothing.
    tapOn(*fx, engine(), m.levelButton(3)->gameObject());
    EXPECT_FALSE(message.activeSelf());
    // The tap does reach the engine, which names level 3 and stays in the menu because the list
    // lacks it.
    EXPECT_EQ(fx->log().count("Scene '3' couldn't be loaded because it is not in the scene list"), 1);
}

TEST_F(LevelSelectTest, TheChosenLanguageAndSchemeAreMarkedChosenNotJustDisabled) {
    // Without this the first-run defaults would store English over the Italian set below.
    prefs().setInt(prefkeys::kFirst, 1);
    prefs().setInt(prefkeys::kLanguage, prefkeys::Italian);
    prefs().setInt(prefkeys::kControlType, 1);
    LevelSelect& m = enterMenu();
    // One button is marked, and it is the stored language's. Selected is a state of its own beside
    // being disabled, as the locked level at the end shows.
    for (int i = 0; i < prefkeys::kLanguageCount; ++i)
        EXPECT_EQ(m.languageButton(i)->isSelected(), i == prefkeys::Italian) << i;
    EXPECT_TRUE(m.JoystickControlButton->isSelected());
    EXPECT_FALSE(m.SwipeControlButton->isSelected());
    press("SettingsButton");
    press("SwipeButton");
    EXPECT_TRUE(m.SwipeControlButton->isSelected());
    EXPECT_FALSE(m.JoystickControlButton->isSelected());
    press("JapaneseButton");
    // The mark moves at once with the press, without a frame in between, and leaves the old
    // button.
    EXPECT_TRUE(m.languageButton(prefkeys::Japanese)->isSelected());
    EXPECT_FALSE(m.languageButton(prefkeys::Italian)->isSelected());
    // Locked levels are disabled, not chosen.
    EXPECT_FALSE(m.levelButton(2)->isSelected());
}

TEST_F(LevelSelectTest, TheMouseSensitivitySliderReadsItsDefaultAndStoresOnlyWhatThePlayerSets) {
    struct Case {
        std::optional<float> stored;
        float shown;
    };
    // An absent key shows 1. Values outside the slider's range of 0.2 to 3 are held at its ends,
    // so 9 shows as 3 and 0.01 as 0.2.
    const Case cases[] = {{std::nullopt, 1.0f}, {0.5f, 0.5f}, {9.0f, 3.0f}, {0.01f, 0.2f}};
    for (const Case& c : cases) {
        // -1 merely labels the case without a stored value in a failure report.
        SCOPED_TRACE(c.stored.value_or(-1.0f));
        restart();
        if (c.stored) prefs().setFloat(prefkeys::kMouseSensitivity, *c.stored);
        LevelSelect& m = enterMenu();
        Slider& slider = *m.MouseSensitivitySlider;
        EXPECT_FLOAT_EQ(slider.minValue(), 0.2f);
        EXPECT_FLOAT_EQ(slider.maxValue(), 3.0f);
        EXPECT_FLOAT_EQ(slider.value(), c.shown);
        // Several frames pass so that a slider which writes its value back on each update would be
        // caught.
        fx->step(5);
        // Reading is not writing: a first run keeps the key absent, a stored value stays as it is.
        EXPECT_EQ(prefs().hasKey(prefkeys::kMouseSensitivity), c.stored.has_value());
        if (c.stored) {
            // 9 and 0.01 must stay in the preferences as they are, although the slider shows them
            // held to its range.
            EXPECT_FLOAT_EQ(prefs().getFloat(prefkeys::kMouseSensitivity), *c.stored);
        }
        slider.setValue(2.25f);
        // The new value is stored in the frame after the change, in the same way for an absent key
        // and a stored one.
        fx->step();
        EXPECT_FLOAT_EQ(prefs().getFloat(prefkeys::kMouseSensitivity), 2.25f);
    }
}

} // namespace
} // namespace sneak
