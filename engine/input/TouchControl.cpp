#include "engine/input/TouchControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/TouchInputManager.h"

#include <string>

namespace sneak {

const char* virtualInputName(VirtualInputKind kind) {
    return kind == VirtualInputKind::Touch ? "TouchInputManager" : "CrossPlatformInputManager";
}

void FieldCodec<VirtualInputKind>::read(VirtualInputKind& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_string()) return ctx.fail(std::string("expected an input manager name, got ") + codec_detail::typeName(v));
    const auto& name = v.get_ref<const std::string&>();
    if (name == "CrossPlatformInputManager") out = VirtualInputKind::CrossPlatform;
    else if (name == "TouchInputManager") out = VirtualInputKind::Touch;
    else ctx.fail("unknown input manager '" + name + "' (use \"CrossPlatformInputManager\" or \"TouchInputManager\")");
}

void TouchControl::onEnable() {
    UIElement::onEnable();
    VirtualInput* input = nullptr;
    if (manager == VirtualInputKind::Touch) input = engine().service<TouchInputManager>();
    else input = engine().service<CrossPlatformInputManager>();
    if (!input) {
        logError("{} on '{}': the engine has no {}; the control feeds nothing", typeName(), gameObject().path(),
                 virtualInputName(manager));
        return;
    }
    m_input = input;
    connect(*input);
}

void TouchControl::onDisable() {
    if (m_input) disconnect(*m_input);
    m_input = nullptr;
    UIElement::onDisable();
}

} // namespace sneak
