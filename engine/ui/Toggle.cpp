/*
 * Flips a switch and reports the change. Clicks and calls from code reach setIsOn() through
 * press(), which refuses when the control is not interactable or not live; setIsOn() itself makes
 * no such check.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Bindings.h"
#include "engine/ui/Image.h"

namespace sneak {

void Toggle::setIsOn(bool on) {
    // A handler that sets the same state again stops here instead of recursing.
    if (on == m_isOn) return;
    m_isOn = on;
    invokeBindings(onValueChanged, *this, "onValueChanged");
    // Handlers added during the loop wait for the next change, and clearing the list ends it. Each
    // handler is copied so that it outlives its own removal.
    const size_t count = m_runtime.size();
    for (size_t i = 0; i < count && i < m_runtime.size(); ++i) {
        std::function<void(bool)> handler = m_runtime[i];
        handler(m_isOn);
    }
}

bool Toggle::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    setIsOn(!m_isOn);
    return true;
}

void Toggle::addListener(std::function<void(bool)> handler) {
    if (handler) m_runtime.push_back(std::move(handler));
}

void Toggle::appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const {
    UIDrawItem& item = out.emplace_back();
    item.kind = UIDrawKind::Toggle;
    item.rect = screenRect();
    item.color = Image::tint(color, state);
    item.value = m_isOn ? 1.0f : 0.0f;
    item.pressed = state.pressed;
    item.disabled = state.disabled;
    item.object = &gameObject();
}

void Toggle::registerType(TypeRegistry& registry) {
    registry.add<Toggle>("Toggle")
        .field("interactable", static_cast<bool Toggle::*>(&Toggle::interactable))
        .field("isOn", &Toggle::m_isOn)
        .field("color", &Toggle::color)
        .field("onValueChanged", &Toggle::onValueChanged);
}

} // namespace sneak
