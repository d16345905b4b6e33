/*
 * Ties a control's enabled time to its connection with a virtual input manager. Enabling looks up
 * the chosen service and calls the subclass's connect; disabling calls disconnect and drops the
 * pointer.
 */
#include "engine/input/TouchControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/TouchInputManager.h"

#include <string>

namespace sneak {

void TouchControl::onEnable() {
    UIElement::onEnable();
    VirtualInput* input = nullptr;
    if (manager == VirtualInputKind::Touch)
        input = engine().service<TouchInputManager>();
    else
        input = engine().service<CrossPlatformInputManager>();
    if (!input) {
        logError("{} on '{}': the engine has no {}; the control feeds nothing", typeName(), gameObject().path(),
                 enumWord(manager));
        return;
    }
    m_input = input;
    connect(*input);
}

void TouchControl::onDisable() {
    // The pointer is null when onEnable found no manager; connect never ran then, so there is
    // nothing to undo.
    if (m_input) disconnect(*m_input);
    m_input = nullptr;
    UIElement::onDisable();
}

} // namespace sneak
