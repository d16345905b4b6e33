/*
 * Switches the level's screen objects on and off through the references held in the player's
 * settings. It keeps no state of its own: callers say what happened, and each method sets the
 * active flag of the objects concerned. Showing one thing does not hide its alternatives unless
 * the method says so, so prompts are taken down by their matching hide calls.
 */
#include "game/level/LevelHud.h"

#include "engine/core/GameObject.h"
#include "game/level/FirstPersonController.h"

#include <initializer_list>

namespace sneak {

namespace {

// The one place that tests for an unset object, so the methods below can name any setting without
// checking it.
void setShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

// Takes addresses so that the list refers to the settings' own references instead of copying them.
void hide(std::initializer_list<const Ref<GameObject>*> objects) {
    for (const Ref<GameObject>* object : objects) setShown(*object, false);
}

} // namespace

// The door button, the task marks and the play HUD are not touched here and keep the state they
// had.
void LevelHud::hideAtStart() const {
    const FirstPersonController& s = m_settings;
    hide({&s.m_CatchView, &s.m_CatchScreen});
    hide({&s.m_GameOverPanel, &s.m_TaskPanel, &s.m_WinPanel, &s.m_CarFire, &s.m_GasCanIcon, &s.m_ScissorsIcon,
          &s.m_MoneyIcon, &s.m_BurnCarButton, &s.m_CutWiresButton, &s.m_NeedGasCanHint, &s.m_NeedScissorsHint,
          &s.m_StartHiddenPanel});
}

void LevelHud::showDoorButton(bool shown) const { setShown(m_settings.m_DoorButtonObject, shown); }

void LevelHud::showCarPrompt(bool hasGasCan) const {
    // Turns on one of the two and leaves the other as it is; hideCarPrompt clears both, so nobody
    // has to remember which was shown.
    setShown(hasGasCan ? m_settings.m_BurnCarButton : m_settings.m_NeedGasCanHint, true);
}

void LevelHud::hideCarPrompt() const { hide({&m_settings.m_BurnCarButton, &m_settings.m_NeedGasCanHint}); }

void LevelHud::hideBurnCarButton() const { setShown(m_settings.m_BurnCarButton, false); }

void LevelHud::showWiresPrompt(bool hasScissors) const {
    setShown(hasScissors ? m_settings.m_CutWiresButton : m_settings.m_NeedScissorsHint, true);
}

void LevelHud::hideWiresPrompt() const { hide({&m_settings.m_CutWiresButton, &m_settings.m_NeedScissorsHint}); }

void LevelHud::hideCutWiresButton() const { setShown(m_settings.m_CutWiresButton, false); }

void LevelHud::showTaskPanel(bool shown) const { setShown(m_settings.m_TaskPanel, shown); }

// Sets each mark either way, so pass the full state: a false takes an earlier mark off again.
void LevelHud::showTaskMarks(bool car, bool wires, bool item) const {
    setShown(m_settings.m_CarTaskMark, car);
    setShown(m_settings.m_WiresTaskMark, wires);
    setShown(m_settings.m_ItemTaskMark, item);
}

void LevelHud::hidePrompts() const {
    const FirstPersonController& s = m_settings;
    hide({&s.m_DoorButtonObject, &s.m_BurnCarButton, &s.m_CutWiresButton, &s.m_NeedGasCanHint, &s.m_NeedScissorsHint});
}

void LevelHud::showCatch() const {
    const FirstPersonController& s = m_settings;
    hide({&s.m_PlayHud2, &s.m_PlayHud3, &s.m_PlayHud4, &s.m_PlayHud1});
    setShown(s.m_CatchScreen, true);
    setShown(s.m_CatchView, true);
}

void LevelHud::showGameOver() const {
    // The catch view that showCatch turned on stays active behind the panel.
    setShown(m_settings.m_CatchScreen, false);
    setShown(m_settings.m_GameOverPanel, true);
}

void LevelHud::showWin() const { setShown(m_settings.m_WinPanel, true); }

void LevelHud::showCarFire(bool shown) const { setShown(m_settings.m_CarFire, shown); }

} // namespace sneak
