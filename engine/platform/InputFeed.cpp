/*
 * Passes sink calls straight on to the Input service, translating scancodes to key names and
 * finger phases to touch calls.
 */
#include "engine/platform/InputFeed.h"

#include "engine/input/Input.h"
#include "engine/platform/SdlKeyNames.h"

namespace sneak {

void InputFeed::key(int scancode, bool down, bool repeat) {
    if (repeat) return;
    std::string_view name = inputKeyName(scancode);
    // An unnamed key yields an empty name and must not reach Input as a press.
    if (name.empty()) return;
    if (down)
        m_input.keyDown(name);
    else
        m_input.keyUp(name);
}

void InputFeed::mouseMove(Vec2 position, Vec2 delta) {
    m_input.mousePosition(position);
    m_input.mouseMove(delta.x, delta.y);
}

void InputFeed::mouseButton(int button, bool down, Vec2 position) {
    // The position goes first, so the button change is not paired with the place of an earlier
    // motion.
    m_input.mousePosition(position);
    m_input.mouseButton(button, down);
}

void InputFeed::finger(int64_t id, FingerPhase phase, Vec2 position) {
    switch (phase) {
    case FingerPhase::Down: m_input.touchBegin(id, position); break;
    case FingerPhase::Move: m_input.touchMove(id, position); break;
    case FingerPhase::Up: m_input.touchEnd(id, position); break;
    }
}

void InputFeed::focusLost() { m_input.releaseAll(); }

} // namespace sneak
