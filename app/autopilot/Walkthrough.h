#pragma once
// How each level is won: the order in which the autopilot does the level's tasks.
// Reads nothing of the game: a table by level number, naming the objects and buttons of its tasks.

#include <string>
#include <vector>

namespace sneak::autopilot {

/// One step of a walkthrough.
struct Step {
    enum class Kind {
        /// Walk into the pick-up named `object` until it is taken.
        PickUp,
        /// Walk into the task place named `object` until the HUD offers the button `button`.
        Visit,
        /// Press the HUD button named `button` and wait for it to go away.
        Press,
        /// Keep out of the neighbour's sight until the level is won (the car burns).
        StayHidden,
        /// Walk into "Home".
        GoHome,
    };
    Kind kind;
    /// Scene object to walk to ("Gas_Can", "Car", "Home", ...).
    std::string object;
    /// HUD button that the step waits for or presses ("BurnCarButton", ...).
    std::string button;
};

/// The winning order of level 1..10; empty for any other number.
///  - 1, 3: gas can, car, burn (wins at once).
///  - 2, 7, 9: gas can, car, burn, then hide while it burns (wins 15 s later).
///  - 4, 5, 8, 10: money, home.
///  - 6: scissors, wires, cut (wins at once).
std::vector<Step> walkthroughFor(int level);

} // namespace sneak::autopilot
