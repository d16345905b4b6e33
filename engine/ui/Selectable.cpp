#include "engine/ui/Selectable.h"

namespace sneak {

void Selectable::pointerDown(const PointerEvent&) {
    if (interactable) ++m_holds;
}

void Selectable::pointerUp(const PointerEvent&, bool releasedOver) {
    if (m_holds == 0) return;
    --m_holds;
    if (releasedOver) clicked();
}

void Selectable::onDisable() {
    m_holds = 0;
    UIElement::onDisable();
}

} // namespace sneak
