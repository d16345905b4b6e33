#pragma once
// The keyboard-and-mouse side of a level on a desktop: the held mouse, the pause panel, the
// controls card and the keys for the on-screen buttons.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

#include <utility>
#include <vector>

namespace sneak {

class FirstPersonController;
class Slider;
class TypeRegistry;

/// Sits in a level next to its FirstPersonController. On a phone or tablet, where the on-screen
/// controls are the whole input, it keeps only the pause panel: the HUD's pause button and the
/// system's back gesture (the key "back") open it, and back again closes it.
///
/// On a desktop, while the level is in play (not paused, no task panel, not caught or won) the
/// mouse is held for looking (Input::setMouseCaptured: hidden cursor, motion only); it is let go
/// whenever a panel shows, so the panel's buttons take clicks, and while game time stands still
/// (a full-screen advert stops it), so the advert's close button does. Escape opens the pause panel and
/// stops game time (Escape again, or Resume, goes back to play); with the task panel open it
/// closes that instead. Tab opens and closes the task panel; E presses whichever of the door,
/// burn-the-car and cut-the-wires buttons is shown. The touch control sets and the HUD's
/// `TouchOnlyControls` (the run and pause buttons) are not drawn until the first touch (their
/// objects stay as the level sets them and take presses; only their colours are faded out). The
/// controls card shows at the start of the first level played on this machine, for
/// `HintSeconds` of real time or until Escape.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class DesktopControls : public Behaviour {
public:
    /// The level's player. [Required]
    Ref<FirstPersonController> Player;
    /// Shown while paused; its buttons call Resume, RestartLevel and GoToMenu.
    Ref<GameObject> PausePanel;
    /// The card with the desktop keys.
    Ref<GameObject> HintCard;
    /// The mouse sensitivity of the pause panel's settings, 0.2..3; stored as it moves.
    Ref<Slider> SensitivitySlider;
    /// How long the controls card stays.
    float HintSeconds = 12.0f;
    /// HUD controls that only a finger uses; drawn on a desktop once a touch arrives.
    std::vector<Ref<GameObject>> TouchOnlyControls;
    /// What only a mouse uses (the pause panel's sensitivity row); hidden on a phone or tablet.
    std::vector<Ref<GameObject>> MouseOnly;
    /// The level's intro card: the controls card waits until it has gone.
    Ref<GameObject> IntroCard;

    /// Pause panel: back to play.
    void Resume();
    /// Pause panel: the level afresh, as the game-over panel's restart does.
    void RestartLevel();
    /// Pause panel: the level select, as the other panels' menu button does.
    void GoToMenu();
    /// Escape, the pause button: the pause panel opens, or closes when it is open.
    void TogglePause();
    /// Escape and the back gesture: the pause panel closes when open; else the task panel
    /// closes when open; else the pause panel opens while the level is in play.
    void GoBack();

    bool paused() const { return m_paused; }

    static void registerType(TypeRegistry& registry);

protected:
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void pressShownButton();
    void toggleTasks();
    void hideHint();
    void showHintWhenDue();
    void setTouchSetsDrawn(bool drawn);
    /// Play goes on: nothing covers the view, game time runs and the level has not ended.
    bool inPlay() const;

    bool m_desktop = false;
    bool m_paused = false;
    bool m_touchSetsHidden = false;
    float m_hintLeft = 0.0f;
    Input* m_input = nullptr;
    KeyCode m_escape = kNoKey;
    KeyCode m_tab = kNoKey;
    KeyCode m_use = kNoKey;
    KeyCode m_back = kNoKey;
    /// The controls card is due once the intro card has gone.
    bool m_hintDue = false;
    /// The colours of the touch control sets' drawing, faded out until the first touch.
    std::vector<std::pair<Color*, float>> m_touchAlphas;
    Ref<GameObject> m_touchSets[2];
};

} // namespace sneak
