#pragma once
// The on-screen panels, prompts and marks of a level, shown and hidden as the level goes: the
// start, the task panel's marks, the prompts that go when play ends, the catch and the win.
// The objects are the player's scene settings; any of them may be unset.

namespace sneak {

class FirstPersonController;

class LevelHud {
public:
    explicit LevelHud(const FirstPersonController& settings) : m_settings(settings) {}

    /// Hides what a level starts without: the catch screen and view, the panels, the icons, the
    /// task prompts and the start-hidden panel.
    void hideAtStart() const;
    /// The door button, shown while the player stands in a door's volume.
    void showDoorButton(bool shown) const;
    /// At the car: the burn button with the gas can, else the hint that it is missing.
    void showCarPrompt(bool hasGasCan) const;
    void hideCarPrompt() const;
    void hideBurnCarButton() const;
    /// At the wires: the cut button with the scissors, else the hint that they are missing.
    void showWiresPrompt(bool hasScissors) const;
    void hideWiresPrompt() const;
    void hideCutWiresButton() const;
    void showTaskPanel(bool shown) const;
    /// The task panel's check marks.
    void showTaskMarks(bool car, bool wires, bool item) const;
    /// Takes away the door button and the task buttons and hints.
    void hidePrompts() const;
    /// The catch: the play HUD goes, the catch screen and the catch view show.
    void showCatch() const;
    /// After the catch: the catch screen gives way to the game-over panel.
    void showGameOver() const;
    void showWin() const;
    /// The burning car of a car burn.
    void showCarFire(bool shown) const;

private:
    const FirstPersonController& m_settings;
};

} // namespace sneak
