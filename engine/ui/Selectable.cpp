/*
 * Counts presses by whether the control was interactable when they began, so a release knows which
 * click hook to run.
 */
#include "engine/ui/Selectable.h"

namespace sneak {

void Selectable::pointerDown(const PointerEvent&) {
    if (interactable)
        ++m_holds;
    else
        ++m_refusedHolds;
}

void Selectable::pointerUp(const PointerEvent&, bool releasedOver) {
    if (m_holds > 0) {
        --m_holds;
        if (releasedOver) clicked();
    } else if (m_refusedHolds > 0) {
        --m_refusedHolds;
        if (releasedOver) refusedClick();
    }
}

// With both counts at zero, a release that arrives later clicks nothing.
void Selectable::onDisable() {
    m_holds = 0;
    m_refusedHolds = 0;
    UIElement::onDisable();
}

} // namespace sneak
