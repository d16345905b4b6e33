/*
 * Turns a level number into a freshly built list of steps, sharing no state between calls.
 */
#include "app/autopilot/Walkthrough.h"

namespace sneak::autopilot {

std::vector<Step> walkthroughFor(int level) {
    using K = Step::Kind;
    // Visit must come before Press and name the same button, since it waits until the HUD offers
    // it.
    const std::vector<Step> burnTheCar = {
        {K::PickUp, "Gas_Can", ""},
        {K::Visit, "Car", "BurnCarButton"},
        {K::Press, "Car", "BurnCarButton"},
    };
    switch (level) {
    case 1:
    case 3: return burnTheCar;
    case 2:
    case 7:
    case 9: {
        // The shared list is const, so a copy takes the extra last step: four here, three for
        // level 1.
        std::vector<Step> steps = burnTheCar;
        steps.push_back({K::StayHidden, "", ""});
        return steps;
    }
    case 4:
    case 5:
    case 8:
    case 10: return {{K::PickUp, "MoneyLoot", ""}, {K::GoHome, "Home", ""}};
    case 6:
        return {
            {K::PickUp, "Scissors", ""}, {K::Visit, "Wires", "CutWiresButton"}, {K::Press, "Wires", "CutWiresButton"}};
    default: return {};
    }
}

} // namespace sneak::autopilot
