#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Bindings.h"

namespace sneak {

void Button::addListener(std::function<void()> handler) {
    if (handler) m_runtime.push_back(std::move(handler));
}

void Button::removeAllRuntimeListeners() { m_runtime.clear(); }

void Button::addRefusedListener(std::function<void()> handler) {
    if (handler) m_refused.push_back(std::move(handler));
}

void Button::refusedClick() {
    if (interactable || !isActiveAndEnabled()) return;
    const size_t count = m_refused.size();
    for (size_t i = 0; i < count && i < m_refused.size(); ++i) {
        std::function<void()> handler = m_refused[i];
        handler();
    }
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    invokeBindings(onClick, *this, "onClick");
    // Handlers may add or remove handlers (the level flow does on trigger changes): run the ones
    // present at the click, each from a copy, and stop early when the list shrank.
    const size_t count = m_runtime.size();
    for (size_t i = 0; i < count && i < m_runtime.size(); ++i) {
        std::function<void()> handler = m_runtime[i];
        handler();
    }
    return true;
}

void Button::registerType(TypeRegistry& registry) {
    registry.add<Button>("Button")
        .field("interactable", static_cast<bool Button::*>(&Button::interactable))
        .field("onClick", &Button::onClick);
}

} // namespace sneak
