/*
 * Turns pointer presses on a UI element into one hold on a virtual button. Pointers are counted
 * locally, so two fingers on the control still make a single press in the manager.
 */
#include "engine/input/TouchButton.h"

#include "engine/core/TypeRegistry.h"

namespace sneak {

void TouchButton::connect(VirtualInput& input) { m_button = input.buttonId(button); }

void TouchButton::disconnect(VirtualInput& input) {
    // However many pointers are down, the manager counts one hold from this control, so one
    // release balances it. Zeroing the count makes later pointer-ups do nothing.
    if (m_holds > 0) input.releaseButton(m_button);
    m_holds = 0;
}

void TouchButton::pointerDown(const PointerEvent&) {
    if (!input()) return;
    if (m_holds++ == 0) input()->pressButton(m_button);
}

void TouchButton::pointerUp(const PointerEvent&, bool) {
    if (!input() || m_holds == 0) return;
    if (--m_holds == 0) input()->releaseButton(m_button);
}

void TouchButton::registerType(TypeRegistry& registry) {
    registry.add<TouchButton>("TouchButton")
        .field("manager", static_cast<VirtualInputKind TouchButton::*>(&TouchButton::manager))
        .field("button", &TouchButton::button)
        .validate("button not empty", [](TouchButton& b, Validation& v) {
            if (b.button.empty()) v.error("button", "must name the virtual button it holds");
        });
}

} // namespace sneak
