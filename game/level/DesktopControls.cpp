/*
 * Runs a level's keyboard and mouse controls on a desktop, and the back key and pause on a mobile
 * device. Start-up decides which of the two applies, hides the controls that do not fit, and
 * prepares the key hint and the sensitivity slider. Each frame then turns key presses into calls
 * on the player or changes of the pause state, and afterwards captures or frees the mouse to
 * match. Pausing shows a panel and sets the engine's time scale to 0, which the in-play test reads
 * as well.
 */
#include "game/level/DesktopControls.h"

#include "engine/core/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/TouchStick.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/PrefKeys.h"
#include "game/level/FirstPersonController.h"

namespace sneak {

namespace {
// A null reference counts as hidden, so optional cards and buttons need no check where they are
// tested.
bool shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }
void setShown(const Ref<GameObject>& object, bool value) {
    if (object) object->setActive(value);
}
} // namespace

void DesktopControls::start() {
    setShown(PausePanel, false);
    setShown(HintCard, false);
    m_desktop = !engine().app().isMobile() && Player;
    m_input = engine().service<Input>();
    // The back key is looked up before the early return below, because update() listens for it on
    // mobile too.
    if (m_input) m_back = m_input->keyCode("back");
    if (!m_desktop) {
        for (const Ref<GameObject>& object : MouseOnly) setShown(object, false);
        return;
    }

    if (m_input) {
        m_escape = m_input->keyCode("escape");
        m_tab = m_input->keyCode("tab");
        m_use = m_input->keyCode("e");
    }

    // A desktop is played with keys and the mouse: the thumb sticks and pads would only hide the
    // view, until a touch screen is used.
    m_touchSets[0].reset(scene().find("DualTouchControls", true));
    m_touchSets[1].reset(scene().find("MobileJoystick1", true));
    for (const Ref<GameObject>& set : m_touchSets) {
        if (!set) continue;
        std::vector<Image*> images;
        std::vector<Text*> texts;
        std::vector<TouchStick*> sticks;
        set->getComponentsInChildren<Image>(images, true);
        set->getComponentsInChildren<Text>(texts, true);
        set->getComponentsInChildren<TouchStick>(sticks, true);
        // Each entry pairs a pointer to the live colour with its authored alpha. The alphas must
        // be read before setTouchSetsDrawn(false) zeroes them, or the controls could not be
        // brought back.
        for (Image* i : images) m_touchAlphas.emplace_back(&i->color, i->color.a);
        for (Text* t : texts) m_touchAlphas.emplace_back(&t->color, t->color.a);
        for (TouchStick* s : sticks) m_touchAlphas.emplace_back(&s->color, s->color.a);
    }
    for (const Ref<GameObject>& control : TouchOnlyControls) {
        if (!control) continue;
        std::vector<Image*> images;
        std::vector<Text*> texts;
        control->getComponentsInChildren<Image>(images, true);
        control->getComponentsInChildren<Text>(texts, true);
        for (Image* i : images) m_touchAlphas.emplace_back(&i->color, i->color.a);
        for (Text* t : texts) m_touchAlphas.emplace_back(&t->color, t->color.a);
    }
    setTouchSetsDrawn(false);

    PrefsStore* prefs = engine().service<PrefsStore>();
    // The hint is due only while its stored flag is 0. Without a prefs store it is not shown,
    // since nothing could record that it had been.
    m_hintDue = HintCard && prefs && prefs->getInt(prefkeys::kDesktopHintShown) == 0;
    showHintWhenDue();

    if (SensitivitySlider) {
        SensitivitySlider->setMinValue(prefkeys::kMouseSensitivityMin);
        SensitivitySlider->setMaxValue(prefkeys::kMouseSensitivityMax);
        SensitivitySlider->setValue(prefs ? prefkeys::mouseSensitivity(*prefs) : prefkeys::kMouseSensitivityDefault);
        // Added after the stored value is set, so filling the slider cannot write to the prefs.
        // The Ref makes the callback do nothing once this component is gone.
        SensitivitySlider->addListener([self = Ref<DesktopControls>(this)](float value) {
            if (!self) return;
            if (PrefsStore* p = self->engine().service<PrefsStore>()) p->setFloat(prefkeys::kMouseSensitivity, value);
            if (self->Player) self->Player->m_MouseLook.refreshMouseSensitivity();
        });
    }
}

void DesktopControls::setTouchSetsDrawn(bool drawn) {
    // The colours live in components of the sets' objects, which last as long as the scene.
    for (auto& [color, alpha] : m_touchAlphas) color->a = drawn ? alpha : 0.0f;
    // update() reads this to bring the controls back at the first touch; it does not hide them
    // again afterwards.
    m_touchSetsHidden = !drawn;
}

// Player is dereferenced unchecked, so callers must have tested it, as update() does.
bool DesktopControls::inPlay() const {
    // Game time stands still under every full-screen card, an advert's too: its close button
    // must take a click.
    return !m_paused && !Player->playEnded() && !shown(Player->m_TaskPanel) && engine().timeScale() > 0.0f;
}

void DesktopControls::showHintWhenDue() {
    // The two cards together would cover half the view: the keys wait for the level's card.
    if (!m_hintDue || shown(IntroCard)) return;
    // Cleared first so the card comes up once per level; the stored flag is written as it appears,
    // so leaving early still counts as seen.
    m_hintDue = false;
    setShown(HintCard, true);
    m_hintLeft = HintSeconds;
    if (PrefsStore* prefs = engine().service<PrefsStore>()) prefs->setInt(prefkeys::kDesktopHintShown, 1);
}

void DesktopControls::update() {
    if (!Player || !m_input) return;
    if (!m_desktop) {
        if (m_input->getKeyDown(m_back)) GoBack();
        return;
    }

    if (m_touchSetsHidden && m_input->touchCount() > 0) setTouchSetsDrawn(true);
    showHintWhenDue();

    if (m_hintLeft > 0.0f) {
        // Unscaled time lets the card run out even while a pause holds the time scale at 0.
        m_hintLeft -= time().unscaledDeltaTime;
        if (m_hintLeft <= 0.0f) hideHint();
    }

    // One action per frame at most: leaving or going back wins over the task panel, and that over
    // the use key.
    if (m_input->getKeyDown(m_escape) || m_input->getKeyDown(m_back)) {
        hideHint();
        GoBack();
    } else if (m_input->getKeyDown(m_tab)) {
        toggleTasks();
    } else if (m_input->getKeyDown(m_use) && inPlay()) {
        pressShownButton();
    }

    // Set after the keys are handled, so a pause begun in this frame frees the mouse in the same
    // frame.
    m_input->setMouseCaptured(inPlay());
}

void DesktopControls::onDisable() {
    // A scene change or a disabled player lets go of the mouse.
    if (m_input) m_input->setMouseCaptured(false);
}

void DesktopControls::hideHint() {
    // Zeroing the time left also stops the countdown in update() when a key closes the card early.
    m_hintLeft = 0.0f;
    setShown(HintCard, false);
}

void DesktopControls::toggleTasks() {
    // The pause panel must be closed first, so the task panel cannot be opened or closed behind
    // it.
    if (m_paused || Player->playEnded()) return;
    if (shown(Player->m_TaskPanel))
        Player->CloseTasks();
    else
        Player->OpenTasks();
}

void DesktopControls::pressShownButton() {
    // The order the prompts take on screen when two overlap: the door first.
    if (shown(Player->m_DoorButtonObject))
        Player->ControlDoor();
    else if (shown(Player->m_BurnCarButton))
        Player->BurnTheCar();
    else if (shown(Player->m_CutWiresButton))
        Player->CutTheWires();
}

// Closes what is open before pausing: a pause ends first, then an open task panel closes, and only
// with neither does a press pause the game. Once play has ended there is nothing left to pause.
void DesktopControls::GoBack() {
    if (!Player) return;
    if (m_paused)
        Resume();
    else if (shown(Player->m_TaskPanel))
        Player->CloseTasks();
    else if (!Player->playEnded())
        TogglePause();
}

void DesktopControls::TogglePause() {
    if (!Player) return;
    if (m_paused) {
        Resume();
        return;
    }
    if (Player->playEnded()) return;
    m_paused = true;
    setShown(PausePanel, true);
    engine().setTimeScale(0.0f);
    // Frees the mouse at once for the panel's buttons, without waiting for the next update().
    if (m_input) m_input->setMouseCaptured(false);
}

void DesktopControls::Resume() {
    // Without a pause of its own to end, this leaves the time scale alone, so it cannot restart
    // the clock under another card that stopped it.
    if (!m_paused) return;
    m_paused = false;
    setShown(PausePanel, false);
    engine().setTimeScale(1.0f);
}

void DesktopControls::RestartLevel() {
    m_paused = false;
    setShown(PausePanel, false);
    if (Player) Player->RestartGame();
}

void DesktopControls::GoToMenu() {
    m_paused = false;
    setShown(PausePanel, false);
    if (Player) Player->GoToMenu();
}

void DesktopControls::registerType(TypeRegistry& registry) {
    using D = DesktopControls;
    registry.add<D>("DesktopControls")
        .field("Player", &D::Player)
        .field("PausePanel", &D::PausePanel)
        .field("HintCard", &D::HintCard)
        .field("SensitivitySlider", &D::SensitivitySlider)
        .field("HintSeconds", &D::HintSeconds, Limit::above(0).in("s"))
        .field("TouchOnlyControls", &D::TouchOnlyControls)
        .field("IntroCard", &D::IntroCard)
        .field("MouseOnly", &D::MouseOnly)
        .op("Resume", &D::Resume)
        .op("RestartLevel", &D::RestartLevel)
        .op("GoToMenu", &D::GoToMenu)
        .op("TogglePause", &D::TogglePause)
        .op("GoBack", &D::GoBack)
        .validate([](D& d, Validation& v) {
            // An error because update() returns at once without a player, whereas missing cards
            // are simply skipped.
            if (!d.Player) v.error("Player", "the desktop controls need the level's player");
        });
}

} // namespace sneak
