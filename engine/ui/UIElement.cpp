/*
 * Adds a widget to the engine's UISystem while it is enabled and removes it when disabled.
 */
#include "engine/ui/UIElement.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"

namespace sneak {

void UIElement::onEnable() {
    UISystem* ui = engine().service<UISystem>();
    if (!ui) {
        logError("{} on '{}': the engine has no UISystem, so the widget is not shown", typeName(), gameObject().path());
        return;
    }
    ui->add(*this);
}

void UIElement::onDisable() {
    // onEnable() may have found no UISystem to join.
    if (m_ui) m_ui->remove(*this);
}

} // namespace sneak
