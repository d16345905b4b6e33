#pragma once
// Asks a player who holds the phone upright to turn it for a level, or to choose to play upright.

#include "engine/core/Behaviour.h"

namespace sneak {

class DesktopControls;
class FirstPersonController;
class TypeRegistry;

/// On a phone or tablet whose screen is taller than wide, `Card` (a picture of a phone turning
/// and a button that calls PlayUpright) covers the level and game time stands still, until the
/// screen is turned or the player chooses to play upright; that choice is stored ("PlayUpright")
/// and holds for every level after. Time runs again when the card goes, unless a panel that
/// stops it (the pause panel, the task panel) is open.
class TurnPhonePrompt : public Behaviour {
public:
    /// The card shown in portrait. [Required]
    Ref<GameObject> Card;
    /// The level's player: its task panel keeps time stopped.
    Ref<FirstPersonController> Player;
    /// The pause panel's owner: a pause keeps time stopped.
    Ref<DesktopControls> Controls;

    /// The card's button: play with the phone upright from now on.
    void PlayUpright();

    bool shown() const { return m_shown; }

    static void registerType(TypeRegistry& registry);

protected:
    void start() override;
    void update() override;

private:
    bool wanted() const;
    void show(bool shown);

    bool m_shown = false;
};

} // namespace sneak
