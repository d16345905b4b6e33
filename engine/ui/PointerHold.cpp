#include "engine/ui/PointerHold.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Bindings.h"

namespace sneak {

// Two fingers on one hold button count as one hold: the handlers run on the first press and on
// the last release.
bool PointerHold::press() {
    if (!isActiveAndEnabled()) return false;
    if (m_holds++ == 0) invokeBindings(onPointerDown, *this, "onPointerDown");
    return true;
}

bool PointerHold::release() {
    if (m_holds == 0) return false;
    if (--m_holds == 0) invokeBindings(onPointerUp, *this, "onPointerUp");
    return true;
}

void PointerHold::pointerDown(const PointerEvent&) { press(); }

void PointerHold::pointerUp(const PointerEvent&, bool) { release(); }

void PointerHold::onDisable() {
    if (m_holds > 0) {
        m_holds = 0;
        invokeBindings(onPointerUp, *this, "onPointerUp");
    }
    UIElement::onDisable();
}

void PointerHold::registerType(TypeRegistry& registry) {
    registry.add<PointerHold>("PointerHold")
        .field("onPointerDown", &PointerHold::onPointerDown)
        .field("onPointerUp", &PointerHold::onPointerUp);
}

} // namespace sneak
