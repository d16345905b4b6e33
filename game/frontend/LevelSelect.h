#pragma once
// The menu scene "LevelSelect": main menu, level select, settings, store pages and quit.

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"

#include <array>
#include <string>
#include <vector>

namespace sneak {

class ADSControl;
class AdManagerState;
class AudioSource;
class Button;
class PrefsStore;
class Slider;
class Toggle;
class TypeRegistry;

/// Drives the whole menu from one object that also holds the menu music's AudioSource.
///
/// Three screens come from two panels: the main menu (`MainMenuPanel` shown), the level select
/// (what lies under it while it is hidden) and the settings (`SettingsPanel` shown over it). The
/// menu keeps no state across scenes: its first frame rebuilds every widget from the stored
/// preferences and writes the first-run defaults; every frame after that it stores the slider as
/// "Music" and the toggle as "Mute". On desktop, Escape leaves the credits for the settings, and
/// the settings or the level select for the main menu.
///
/// Every reference below is required; a scene that leaves one out fails to load.
class LevelSelect : public Behaviour {
public:
    /// Offers the joystick scheme; interactable exactly while "ControlType" reads 0.
    Ref<Button> JoystickControlButton;
    /// Offers the swipe scheme; interactable exactly while "ControlType" reads another value.
    Ref<Button> SwipeControlButton;
    // Language buttons by stored index; the chosen language's button is not interactable.
    /// Language 0.
    Ref<Button> EnglishButton;
    /// Language 1.
    Ref<Button> RussianButton;
    /// Language 2.
    Ref<Button> SpanishButton;
    /// Language 3.
    Ref<Button> GermanButton;
    /// Language 4.
    Ref<Button> ItalianButton;
    /// Language 5.
    Ref<Button> ChineseButton;
    /// Language 6.
    Ref<Button> JapaneseButton;
    /// Music volume, stored as "Music" every frame. [Units: 0..1]
    Ref<Slider> MusicSlider;
    /// Mute switch, stored as "Mute" every frame.
    Ref<Toggle> MuteToggle;
    /// Shown and hidden as a whole.
    Ref<GameObject> SettingsPanel;
    /// Shown and hidden as a whole; the level select lies under it.
    Ref<GameObject> MainMenuPanel;
    // The level buttons; the menu binds them to Open1Lvl..Open10Lvl on its first frame.
    /// Level 1: always offered.
    Ref<Button> Level1Button;
    /// Level 2: offered once "CompletedLevels" reads at least 1.
    Ref<Button> Level2Button;
    /// Level 3: offered once "CompletedLevels" reads at least 2.
    Ref<Button> Level3Button;
    /// Level 4: offered once "CompletedLevels" reads at least 3.
    Ref<Button> Level4Button;
    /// Level 5: offered once "CompletedLevels" reads at least 4.
    Ref<Button> Level5Button;
    /// Level 6: offered once "CompletedLevels" reads at least 5.
    Ref<Button> Level6Button;
    /// Level 7: offered once "CompletedLevels" reads at least 6.
    Ref<Button> Level7Button;
    /// Level 8: offered once "CompletedLevels" reads at least 7.
    Ref<Button> Level8Button;
    /// Level 9: offered once "CompletedLevels" reads at least 8.
    Ref<Button> Level9Button;
    /// Level 10: offered once "CompletedLevels" reads at least 9.
    Ref<Button> Level10Button;
    /// This game's page in the app store.
    std::string GameStorePage = "https://play.google.com/store/apps/details?id=com.sneakgames.sneak";
    /// Shown for a while when a locked level is clicked; optional.
    Ref<GameObject> LockedLevelMessage;
    /// Mouse look speed, stored as "MouseSensitivity" when the player moves it; optional.
    /// Its range is the stored setting's.
    Ref<Slider> MouseSensitivitySlider;
    /// What only a mouse uses (the sensitivity slider's row); hidden on a phone or tablet.
    std::vector<Ref<GameObject>> MouseOnly;
    /// The store's page of every game of the maker.
    std::string MakerStorePage = "https://play.google.com/store/apps/developer?id=Sneak+Games";
    /// The credits list, shown over the settings card; optional.
    Ref<GameObject> CreditsPanel;

    void Open1Lvl();
    void Open2Lvl();
    void Open3Lvl();
    void Open4Lvl();
    void Open5Lvl();
    void Open6Lvl();
    void Open7Lvl();
    void Open8Lvl();
    void Open9Lvl();
    void Open10Lvl();
    /// Hides the main menu (the level select shows) and the banner.
    void OpenLevelSelect();
    /// Interstitial unless switched off, the banner, then the main menu.
    void GoToMainMenu();
    /// Shows the settings, refreshes the control buttons, hides the banner.
    void OpenSettings();
    /// Hides the settings, refreshes the language buttons, the banner, then an interstitial
    /// unless switched off.
    void CloseSettings();
    /// Shows the credits over the settings.
    void OpenCredits();
    /// Hides the credits: the settings show again.
    void CloseCredits();
    void SetEnglish();
    void SetRussian();
    void SetSpanish();
    void SetGerman();
    void SetItalian();
    void SetChinese();
    void SetJapan();
    void SetSwipeControl();
    void SetJoystickControl();
    /// Every language button but the stored language's is interactable.
    void CheckLanguage();
    /// The button of the scheme not in use is the interactable one.
    void CheckControl();
    /// Makes the button of level k (2..10) interactable when "CompletedLevels" is at least k - 1,
    /// and takes its lock away; never disables one.
    void UnlockLevels();
    /// Shows LockedLevelMessage for a few seconds (a click on a locked level).
    void ShowLockedMessage();
    void HideLockedMessage();
    void VoteTheApp();
    void MoreApps();
    void Quit();
    /// Escape and the back gesture: the credits go back to the settings, the settings and the
    /// level select to the main menu; on the main menu nothing happens.
    void GoBack();
    /// How many screens deep the menu is: 0 the main menu, 1 the level select or the settings,
    /// 2 the credits. The page keeps one history entry per screen by it.
    int screenDepth() const;

    /// The menu's own AudioSource, looked up on the first frame (null before).
    AudioSource* menuMusic() const { return MenuMusic.get(); }
    /// The button of level 1..10, or null for another number.
    Button* levelButton(int level) const;
    /// The button of language index 0..6, or null for another index.
    Button* languageButton(int language) const;

    static void registerType(TypeRegistry& registry);

protected:
    /// The first frame: rebuilds the menu from the stored preferences.
    void start() override;
    /// Stores the slider and the toggle, sets the music volume, and takes Escape on desktop.
    void update() override;

private:
    void setLanguage(int language);
    void openLevel(int level);
    void openStorePage(const std::string& address, const char* what);
    /// The ad manager in use; null (logged once) when the menu runs without one.
    ADSControl* adManager();
    /// The switch page has said "off": the menu asks for no interstitial.
    bool adsSwitchedOff() const;

    /// Shows or hides the lock drawn on level `level`'s button.
    void setLocked(int level, bool locked);

    Ref<AudioSource> MenuMusic;
    /// The child named "Lock" of each level button, found on the first frame (null without one).
    std::array<Ref<GameObject>, 10> m_locks;
    /// The sensitivity the slider showed when it was last stored or read.
    float m_shownSensitivity = 0.0f;
    PrefsStore* m_prefs = nullptr;
    const AdManagerState* m_adState = nullptr;
    Input* m_input = nullptr;
    KeyCode m_escapeKey = kNoKey;
    KeyCode m_backKey = kNoKey;
    bool m_noAdManagerLogged = false;
};

} // namespace sneak
