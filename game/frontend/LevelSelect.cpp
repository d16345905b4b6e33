/*
 * Runs the menu: its panels, level buttons, language and control choices, sound settings and ad
 * requests. start() fills the widgets from the preference store, and update() then copies the
 * sliders and the mute toggle back into it, so a widget must hold its stored value before the
 * first update(). Tables of member pointers tie buttons to levels and languages, and start(), the
 * lookups and registerType() all work from them. Choices made by button are written to the store
 * first and then read back by CheckLanguage() or CheckControl() to mark the chosen button.
 */
#include "game/frontend/LevelSelect.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/PrefKeys.h"
#include "game/ads/ADSControl.h"
#include "game/ads/AdManagerState.h"

namespace sneak {

namespace {

using ButtonField = Ref<Button> LevelSelect::*;

/// Language buttons by the index stored under "Language".
constexpr std::array<ButtonField, prefkeys::kLanguageCount> kLanguageButtons = {
    &LevelSelect::EnglishButton, &LevelSelect::RussianButton, &LevelSelect::SpanishButton, &LevelSelect::GermanButton,
    &LevelSelect::ItalianButton, &LevelSelect::ChineseButton, &LevelSelect::JapaneseButton};
// Paired by index with kLanguageButtons when the fields are registered and validated, so both
// lists must keep the same order.
constexpr const char* kLanguageButtonNames[prefkeys::kLanguageCount] = {
    "EnglishButton", "RussianButton", "SpanishButton", "GermanButton",
    "ItalianButton", "ChineseButton", "JapaneseButton"};

// Length of the two tables below. Entry i of one belongs to entry i of the other: the button for
// level i + 1 runs the operation for level i + 1. A table with too few entries would still compile
// and end in null member pointers, so a new level needs an entry in both.
constexpr int kLevelCount = 10;
/// Level buttons, level 1 first.
constexpr std::array<ButtonField, kLevelCount> kLevelButtons = {
    &LevelSelect::Level1Button, &LevelSelect::Level2Button, &LevelSelect::Level3Button, &LevelSelect::Level4Button,
    &LevelSelect::Level5Button, &LevelSelect::Level6Button, &LevelSelect::Level7Button, &LevelSelect::Level8Button,
    &LevelSelect::Level9Button, &LevelSelect::Level10Button};
/// The operation each level button runs.
constexpr std::array<void (LevelSelect::*)(), kLevelCount> kLevelOps = {
    &LevelSelect::Open1Lvl, &LevelSelect::Open2Lvl, &LevelSelect::Open3Lvl, &LevelSelect::Open4Lvl,
    &LevelSelect::Open5Lvl, &LevelSelect::Open6Lvl, &LevelSelect::Open7Lvl, &LevelSelect::Open8Lvl,
    &LevelSelect::Open9Lvl, &LevelSelect::Open10Lvl};

/// Music volume of a fresh installation. [Units: 0..1]
constexpr float kFirstRunMusic = 0.5f;
/// How long the locked-level message stays. [Units: s]
constexpr float kLockedMessageSeconds = 2.5f;

// An unset reference is skipped, which lets callers pass optional panels without a test of their
// own.
void setShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}

void setInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.get()) b->setInteractable(on);
}

/// The chosen option of a group takes no press and is drawn as chosen.
void setChosen(const Ref<Button>& button, bool chosen) {
    if (Button* b = button.get()) {
        b->setInteractable(!chosen);
        b->setSelected(chosen);
    }
}

GameObject* childNamed(GameObject& parent, const char* name) {
    // Compares only the objects that children() lists and does not descend into them; the first
    // match wins.
    for (Transform* child : parent.transform().children())
        if (child->gameObject().name() == name) return &child->gameObject();
    return nullptr;
}

} // namespace

Button* LevelSelect::levelButton(int level) const {
    // Levels count from 1 and the table from 0: level 10 is entry 9. Levels 0 and 11 give nullptr.
    if (level < 1 || level > kLevelCount) return nullptr;
    return (this->*kLevelButtons[static_cast<size_t>(level - 1)]).get();
}

Button* LevelSelect::languageButton(int language) const {
    // Unlike levels, languages count from 0, so the stored index is used as it is.
    if (language < 0 || language >= prefkeys::kLanguageCount) return nullptr;
    return (this->*kLanguageButtons[static_cast<size_t>(language)]).get();
}

void LevelSelect::start() {
    m_adState = engine().service<AdManagerState>();
    m_prefs = engine().service<PrefsStore>();
    // The operations can still be called on a disabled menu, which is why those that use m_prefs
    // test it again.
    if (!m_prefs) {
        logError("LevelSelect on '{}': the engine has no preference store; the menu cannot run", gameObject().path());
        setEnabled(false);
        return;
    }

    // A level leaves the game paused or muted through the listener when it is left that way.
    engine().setTimeScale(1.0f);
    if (AudioSystem* audio = engine().service<AudioSystem>()) audio->setListenerVolume(1.0f);

    // Clears the marks of all languages; CheckLanguage() further down marks the stored one.
    for (ButtonField field : kLanguageButtons) setChosen(this->*field, false);

    MenuMusic.reset(getComponent<AudioSource>());

    if (Toggle* mute = MuteToggle.get()) mute->setIsOn(false);

    // Defaults are written only while kFirst reads 0; setting it to 1 keeps later starts from
    // overwriting the player's choices. This block runs before the widgets are filled, so that
    // they already read the defaults on a first run.
    if (m_prefs->getInt(prefkeys::kFirst) == 0) {
        m_prefs->setInt(prefkeys::kLanguage, prefkeys::English);
        m_prefs->setInt(prefkeys::kFirst, 1);
        m_prefs->setFloat(prefkeys::kMusic, kFirstRunMusic);
        if (AudioSource* music = MenuMusic.get()) music->setVolume(kFirstRunMusic);
        m_prefs->setInt(prefkeys::kMute, 0);
    }

    CheckLanguage();
    CheckControl();

    // Must be done here: update() writes the toggle's state to the store, so a toggle left off
    // would erase a stored mute in the first frame. The music is silenced at once rather than at
    // that update.
    if (m_prefs->getInt(prefkeys::kMute) == 1) {
        if (Toggle* mute = MuteToggle.get()) mute->setIsOn(true);
        if (AudioSource* music = MenuMusic.get()) music->setVolume(0.0f);
    }

    // Needed before the first update() for the same reason, since update() stores whatever value
    // the slider holds.
    if (Slider* slider = MusicSlider.get()) slider->setValue(m_prefs->getFloat(prefkeys::kMusic));

    // Puts the panels in a known state, whichever of them the scene was saved with.
    setShown(SettingsPanel, false);
    setShown(CreditsPanel, false);
    setShown(MainMenuPanel, true);

    // Wires up the level buttons and finds their locks. It has to run before the setLocked() calls
    // below, which work through m_locks.
    for (size_t i = 0; i < kLevelButtons.size(); ++i) {
        Button* button = (this->*kLevelButtons[i]).get();
        if (!button) continue;
        // Holds a Ref and tests it at each press instead of keeping a bare `this`, so a press that
        // finds no menu does nothing. The operation is copied into the listener because `i`
        // changes with the loop.
        button->addListener([self = Ref<LevelSelect>(this), op = kLevelOps[i]] {
            if (LevelSelect* menu = self.get()) (menu->*op)();
        });
        // A refused press leads to the message instead of a level.
        button->addRefusedListener([self = Ref<LevelSelect>(this)] {
            if (LevelSelect* menu = self.get()) menu->ShowLockedMessage();
        });
        // Entry i holds the lock of level i + 1. A button without a child named "Lock" leaves it
        // empty, and setLocked() then does nothing for that level.
        m_locks[i].reset(childNamed(button->gameObject(), "Lock"));
    }
    setShown(LockedLevelMessage, false);

    // Level 1 is always open; the rest wait for progress.
    setLocked(1, false);
    // Closes every level from 2 up first, because UnlockLevels() only opens levels and never
    // closes one.
    for (int level = 2; level <= kLevelCount; ++level) {
        setInteractable(this->*kLevelButtons[static_cast<size_t>(level - 1)], false);
        setLocked(level, true);
    }
    UnlockLevels();

    // Nothing here shows these objects elsewhere: off mobile they stay as the scene set them.
    if (engine().app().isMobile())
        for (const Ref<GameObject>& object : MouseOnly) setShown(object, false);
    if (Slider* sensitivity = MouseSensitivitySlider.get()) {
        // The stored setting's range; a missing key reads its default and is not written until
        // the player moves the slider.
        sensitivity->setMinValue(prefkeys::kMouseSensitivityMin);
        sensitivity->setMaxValue(prefkeys::kMouseSensitivityMax);
        sensitivity->setValue(m_prefs->hasKey(prefkeys::kMouseSensitivity)
                                  ? m_prefs->getFloat(prefkeys::kMouseSensitivity)
                                  : prefkeys::kMouseSensitivityDefault);
        // Read back from the slider rather than from the store, so that any adjustment the slider
        // makes to the value is not taken for a move by the player in update().
        m_shownSensitivity = sensitivity->value();
    }

    m_input = engine().service<Input>();
    // The key codes are looked up once here; without an input service update() skips the way back
    // altogether.
    if (m_input) {
        m_escapeKey = m_input->keyCode("escape");
        m_backKey = m_input->keyCode("back");
    }
}

void LevelSelect::update() {
    if (!m_prefs) return;
    // Stored before the volume is set below, so a moved slider is heard in the same frame.
    if (Slider* slider = MusicSlider.get()) m_prefs->setFloat(prefkeys::kMusic, slider->value());
    if (const Slider* sensitivity = MouseSensitivitySlider.get();
        sensitivity && sensitivity->value() != m_shownSensitivity) {
        // Written only on a change, so a player who never touches the slider keeps following the
        // default.
        m_shownSensitivity = sensitivity->value();
        m_prefs->setFloat(prefkeys::kMouseSensitivity, m_shownSensitivity);
    }
    const Toggle* mute = MuteToggle.get();
    AudioSource* music = MenuMusic.get();
    // Muting leaves the stored music volume alone, so switching it off brings the old volume back.
    // A menu without a toggle counts as not muted.
    if (mute && mute->isOn()) {
        m_prefs->setInt(prefkeys::kMute, 1);
        if (music) music->setVolume(0.0f);
    } else {
        m_prefs->setInt(prefkeys::kMute, 0);
        if (music) music->setVolume(m_prefs->getFloat(prefkeys::kMusic));
    }

    // Escape is the desktop's way back; the system's back gesture ("back") is everyone's.
    if (m_input && ((m_input->getKeyDown(m_escapeKey) && !engine().app().isMobile()) || m_input->getKeyDown(m_backKey)))
        GoBack();
}

// Steps that GoBack() can still take: 2 for the credits over the settings, 1 for the settings or
// the level selection, 0 for the main menu. The level selection has no panel tested here; it is
// recognised by the hidden main menu.
int LevelSelect::screenDepth() const {
    const GameObject* settings = SettingsPanel.get();
    const GameObject* mainMenu = MainMenuPanel.get();
    const GameObject* credits = CreditsPanel.get();
    if (settings && settings->activeSelf()) return credits && credits->activeSelf() ? 2 : 1;
    return mainMenu && !mainMenu->activeSelf() ? 1 : 0;
}

// Undoes one step, innermost first. The order matters because the settings stay active beneath the
// credits: testing them first would close both at once. On the main menu nothing happens.
void LevelSelect::GoBack() {
    const GameObject* settings = SettingsPanel.get();
    const GameObject* mainMenu = MainMenuPanel.get();
    const GameObject* credits = CreditsPanel.get();
    if (settings && settings->activeSelf() && credits && credits->activeSelf())
        CloseCredits();
    else if (settings && settings->activeSelf())
        CloseSettings();
    else if (mainMenu && !mainMenu->activeSelf())
        GoToMainMenu();
}

// Looks the manager up on each call instead of keeping it, so one that appears later is used. May
// return nullptr, which each caller tests; the absence is logged only once.
ADSControl* LevelSelect::adManager() {
    ADSControl* manager = m_adState ? m_adState->Instance : nullptr;
    if (!manager && !m_noAdManagerLogged) {
        logInfo("No ad manager is running (the menu started without the splash): the menu makes no ad requests");
        m_noAdManagerLogged = true;
    }
    return manager;
}

bool LevelSelect::adsSwitchedOff() const { return m_adState && m_adState->AdsSwitchedOff; }

// Level scenes are named by their number: level 3 loads the scene "3".
void LevelSelect::openLevel(int level) { engine().loadScene(std::to_string(level)); }

// One method without parameters per level, since the operations table and the registry take no
// level number.
void LevelSelect::Open1Lvl() { openLevel(1); }
void LevelSelect::Open2Lvl() { openLevel(2); }
void LevelSelect::Open3Lvl() { openLevel(3); }
void LevelSelect::Open4Lvl() { openLevel(4); }
void LevelSelect::Open5Lvl() { openLevel(5); }
void LevelSelect::Open6Lvl() { openLevel(6); }
void LevelSelect::Open7Lvl() { openLevel(7); }
void LevelSelect::Open8Lvl() { openLevel(8); }
void LevelSelect::Open9Lvl() { openLevel(9); }
void LevelSelect::Open10Lvl() { openLevel(10); }

// Hiding the main menu is what brings up the level selection; screenDepth() and GoBack() read that
// same state.
void LevelSelect::OpenLevelSelect() {
    setShown(MainMenuPanel, false);
    if (ADSControl* ads = adManager()) ads->HideBanner();
}

// The simple ad is requested only while ads are not switched off, and the panel is shown whether
// or not a manager exists.
void LevelSelect::GoToMainMenu() {
    if (!adsSwitchedOff())
        if (ADSControl* ads = adManager()) ads->ShowSimpleAd();
    if (ADSControl* ads = adManager()) ads->ShowBanner();
    setShown(MainMenuPanel, true);
}

void LevelSelect::OpenSettings() {
    // The settings always open on their own card, whatever was left open last time.
    setShown(CreditsPanel, false);
    setShown(SettingsPanel, true);
    // Marks the control scheme from the store again, so the card shows what is stored at this
    // moment.
    CheckControl();
    if (ADSControl* ads = adManager()) ads->HideBanner();
}

// Neither this nor OpenSettings() touches the main menu panel, so the player returns to the screen
// from which the settings were opened.
void LevelSelect::CloseSettings() {
    setShown(SettingsPanel, false);
    CheckLanguage();
    if (ADSControl* ads = adManager()) ads->ShowBanner();
    if (!adsSwitchedOff())
        if (ADSControl* ads = adManager()) ads->ShowSimpleAd();
}

// The settings panel stays active underneath; GoBack() relies on that to return to it.
void LevelSelect::OpenCredits() { setShown(CreditsPanel, true); }

void LevelSelect::CloseCredits() { setShown(CreditsPanel, false); }

void LevelSelect::setLanguage(int language) {
    if (!m_prefs) return;
    // Stored first, because CheckLanguage() takes the language from the store and not from the
    // argument.
    m_prefs->setInt(prefkeys::kLanguage, language);
    CheckLanguage();
}

void LevelSelect::SetEnglish() { setLanguage(prefkeys::English); }
void LevelSelect::SetRussian() { setLanguage(prefkeys::Russian); }
void LevelSelect::SetSpanish() { setLanguage(prefkeys::Spanish); }
void LevelSelect::SetGerman() { setLanguage(prefkeys::German); }
void LevelSelect::SetItalian() { setLanguage(prefkeys::Italian); }
void LevelSelect::SetChinese() { setLanguage(prefkeys::Chinese); }
// Registered as "SetJapan" too; the stored index is prefkeys::Japanese.
void LevelSelect::SetJapan() { setLanguage(prefkeys::Japanese); }

void LevelSelect::SetSwipeControl() {
    if (!m_prefs) return;
    // 0 stands for swipe and 1 for the joystick; CheckControl() then updates both buttons from the
    // store.
    m_prefs->setInt(prefkeys::kControlType, 0);
    CheckControl();
}

void LevelSelect::SetJoystickControl() {
    if (!m_prefs) return;
    m_prefs->setInt(prefkeys::kControlType, 1);
    CheckControl();
}

// Marks the stored language and frees all others. A stored index outside the table marks none,
// which leaves every language button open to a press.
void LevelSelect::CheckLanguage() {
    if (!m_prefs) return;
    const int language = m_prefs->getInt(prefkeys::kLanguage);
    for (int i = 0; i < prefkeys::kLanguageCount; ++i)
        setChosen(this->*kLanguageButtons[static_cast<size_t>(i)], language == i);
}

void LevelSelect::CheckControl() {
    if (!m_prefs) return;
    // One answer drives both buttons, so exactly one scheme is marked as chosen.
    const bool joystick = prefkeys::isJoystickScheme(*m_prefs);
    setChosen(JoystickControlButton, joystick);
    setChosen(SwipeControlButton, !joystick);
}

void LevelSelect::UnlockLevels() {
    if (!m_prefs) return;
    // Level n opens once n - 1 levels are completed: a stored 3 opens levels 2, 3 and 4, while
    // level 5 needs 4. It can be run again after progress, since it only ever opens more.
    const int completed = m_prefs->getInt(prefkeys::kCompletedLevels);
    for (int level = 2; level <= kLevelCount; ++level)
        if (completed >= level - 1) {
            setInteractable(this->*kLevelButtons[static_cast<size_t>(level - 1)], true);
            setLocked(level, false);
        }
}

// Changes only the lock picture; whether the button takes a press is set separately. `level` must
// lie in 1 to 10, as the index is not checked.
void LevelSelect::setLocked(int level, bool locked) {
    if (GameObject* lock = m_locks[static_cast<size_t>(level - 1)].get()) lock->setActive(locked);
}

void LevelSelect::ShowLockedMessage() {
    if (!LockedLevelMessage) return;
    setShown(LockedLevelMessage, true);
    // A second click starts the wait again.
    cancelInvoke(&LevelSelect::HideLockedMessage);
    // Must follow the cancel, which would otherwise drop this new call as well. With clicks at 0 s
    // and 2 s the message goes at 4.5 s, not at 2.5 s.
    invoke(&LevelSelect::HideLockedMessage, kLockedMessageSeconds);
}

void LevelSelect::HideLockedMessage() { setShown(LockedLevelMessage, false); }

// `what` serves only the wording of the warning; a failed attempt changes nothing in the menu.
void LevelSelect::openStorePage(const std::string& address, const char* what) {
    // The scene loader already refuses anything but a web address; the platform refuses it too.
    if (!engine().app().openUrl(address)) logWarning("The {} '{}' could not be opened", what, address);
}

void LevelSelect::VoteTheApp() { openStorePage(GameStorePage, "game's store page"); }

void LevelSelect::MoreApps() { openStorePage(MakerStorePage, "maker's store page"); }

void LevelSelect::Quit() { engine().app().quit(); }

void LevelSelect::registerType(TypeRegistry& registry) {
    // Kept in a variable so that the loops below can add fields and operations between the chained
    // calls.
    auto type = registry.add<LevelSelect>("LevelSelect");
    type.field("JoystickControlButton", &LevelSelect::JoystickControlButton)
        .field("SwipeControlButton", &LevelSelect::SwipeControlButton);
    for (size_t i = 0; i < kLanguageButtons.size(); ++i) type.field(kLanguageButtonNames[i], kLanguageButtons[i]);
    type.field("MusicSlider", &LevelSelect::MusicSlider)
        .field("MuteToggle", &LevelSelect::MuteToggle)
        .field("SettingsPanel", &LevelSelect::SettingsPanel)
        .field("MainMenuPanel", &LevelSelect::MainMenuPanel);
    // Builds "Level1Button" to "Level10Button" from the index; validation below builds the same
    // names for its errors.
    for (size_t i = 0; i < kLevelButtons.size(); ++i)
        type.field("Level" + std::to_string(i + 1) + "Button", kLevelButtons[i]);
    type.field("LockedLevelMessage", &LevelSelect::LockedLevelMessage)
        .field("MouseSensitivitySlider", &LevelSelect::MouseSensitivitySlider)
        .field("MouseOnly", &LevelSelect::MouseOnly)
        .field("CreditsPanel", &LevelSelect::CreditsPanel);
    type.field("GameStorePage", &LevelSelect::GameStorePage).field("MakerStorePage", &LevelSelect::MakerStorePage);

    // Gives "Open1Lvl" to "Open10Lvl", the names of the methods in kLevelOps.
    for (size_t i = 0; i < kLevelOps.size(); ++i) type.op("Open" + std::to_string(i + 1) + "Lvl", kLevelOps[i]);
    type.op("OpenLevelSelect", &LevelSelect::OpenLevelSelect)
        .op("GoToMainMenu", &LevelSelect::GoToMainMenu)
        .op("OpenSettings", &LevelSelect::OpenSettings)
        .op("CloseSettings", &LevelSelect::CloseSettings)
        .op("OpenCredits", &LevelSelect::OpenCredits)
        .op("CloseCredits", &LevelSelect::CloseCredits)
        .op("SetEnglish", &LevelSelect::SetEnglish)
        .op("SetRussian", &LevelSelect::SetRussian)
        .op("SetSpanish", &LevelSelect::SetSpanish)
        .op("SetGerman", &LevelSelect::SetGerman)
        .op("SetItalian", &LevelSelect::SetItalian)
        .op("SetChinese", &LevelSelect::SetChinese)
        .op("SetJapan", &LevelSelect::SetJapan)
        .op("SetSwipeControl", &LevelSelect::SetSwipeControl)
        .op("SetJoystickControl", &LevelSelect::SetJoystickControl)
        .op("CheckLanguage", &LevelSelect::CheckLanguage)
        .op("CheckControl", &LevelSelect::CheckControl)
        .op("UnlockLevels", &LevelSelect::UnlockLevels)
        .op("ShowLockedMessage", &LevelSelect::ShowLockedMessage)
        .op("HideLockedMessage", &LevelSelect::HideLockedMessage)
        .op("VoteTheApp", &LevelSelect::VoteTheApp)
        .op("MoreApps", &LevelSelect::MoreApps)
        .op("Quit", &LevelSelect::Quit)
        .op("GoBack", &LevelSelect::GoBack);

    type.validate("GameStorePage and MakerStorePage http or https addresses", [](LevelSelect& m, Validation& v) {
        // Pairs each field's name with whether it is set on the menu being checked.
        // LockedLevelMessage, MouseSensitivitySlider, MouseOnly and CreditsPanel are not demanded,
        // and the code above copes without them.
        const std::pair<const char*, bool> required[] = {
            {"JoystickControlButton", static_cast<bool>(m.JoystickControlButton)},
            {"SwipeControlButton", static_cast<bool>(m.SwipeControlButton)},
            {"MusicSlider", static_cast<bool>(m.MusicSlider)},
            {"MuteToggle", static_cast<bool>(m.MuteToggle)},
            {"SettingsPanel", static_cast<bool>(m.SettingsPanel)},
            {"MainMenuPanel", static_cast<bool>(m.MainMenuPanel)},
        };
        for (const auto& [field, set] : required)
            if (!set) v.error(field, "is required");
        for (size_t i = 0; i < kLanguageButtons.size(); ++i)
            if (!(m.*kLanguageButtons[i])) v.error(kLanguageButtonNames[i], "is required");
        for (size_t i = 0; i < kLevelButtons.size(); ++i)
            if (!(m.*kLevelButtons[i])) v.error("Level" + std::to_string(i + 1) + "Button", "is required");
        if (!isWebAddress(m.GameStorePage)) v.error("GameStorePage", "must be an http or https address");
        if (!isWebAddress(m.MakerStorePage)) v.error("MakerStorePage", "must be an http or https address");
        // start() takes the menu music from this component; without one the volume changes are
        // skipped.
        if (!m.gameObject().getComponent<AudioSource>())
            v.error("", "needs an AudioSource on the same object for the menu music");
    });
}

} // namespace sneak
