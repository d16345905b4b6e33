/*
 * Answers virtual axis and button reads from the engine's keyboard and mouse when no on-screen
 * control supplies them. Virtual ids map to engine ids of the same name, cached on first use,
 * except the two look axes, which take the mouse motion of a drag. The fallback methods test for a
 * missing Input service before they call the helpers, which use it unchecked.
 */
#include "engine/input/CrossPlatformInputManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sneak {

namespace {
// Differs from kNoInput, so a name the engine lacks is cached as missing too. An engine axis or
// button must therefore be defined before its virtual counterpart is first read.
constexpr int kNotLookedUp = -2;
}

CrossPlatformInputManager::CrossPlatformInputManager(Engine& engine)
    : VirtualInput("CrossPlatformInputManager", {"Horizontal", "Vertical", "Horizontal1", "Vertical1"}, {"Jump"}),
      m_engine(engine), m_input(engine.service<Input>()), m_lookX(findAxis("Horizontal1")),
      m_lookY(findAxis("Vertical1")) {
    if (!m_input) {
        logError("CrossPlatformInputManager: the engine has no Input service; keyboard and mouse are ignored");
        return;
    }
    m_mouseX = m_input->axisId("Mouse X");
    m_mouseY = m_input->axisId("Mouse Y");
}

InputAxisId CrossPlatformInputManager::engineAxisFor(Id axis) const {
    auto i = static_cast<size_t>(axis);
    if (i >= m_engineAxes.size()) m_engineAxes.resize(i + 1, kNotLookedUp);
    if (m_engineAxes[i] == kNotLookedUp) m_engineAxes[i] = m_input->axisId(axisName(axis));
    return m_engineAxes[i];
}

InputButtonId CrossPlatformInputManager::engineButtonFor(Id button) const {
    auto i = static_cast<size_t>(button);
    if (i >= m_engineButtons.size()) m_engineButtons.resize(i + 1, kNotLookedUp);
    if (m_engineButtons[i] == kNotLookedUp) m_engineButtons[i] = m_input->buttonId(buttonName(button));
    return m_engineButtons[i];
}

float CrossPlatformInputManager::dragLook(bool horizontal) const {
    // A captured mouse looks by its motion alone (the game reads it); a drag adds nothing then.
    if (m_input->mouseCaptured()) return 0.0f;
    if (!m_input->getMouseButton(0) || m_input->isPointerClaimed(kMousePointer)) return 0.0f;
    // The press position decides, not the current one: on a screen 1000 px wide, a press at x =
    // 500 keeps looking even when the drag crosses into the left half, while one at 499 gives 0.
    if (m_input->mousePressPosition(0).x < m_engine.app().screenSize().x * 0.5f) return 0.0f;
    return m_input->getAxisRaw(horizontal ? m_mouseX : m_mouseY);
}

float CrossPlatformInputManager::fallbackAxis(Id axis, bool raw) const {
    if (!m_input) return 0.0f;
    // Tested before the engine look-up, since the mouse drives the look axes, not an engine axis
    // of their own name.
    if (axis == m_lookX) return dragLook(true);
    if (axis == m_lookY) return dragLook(false);
    InputAxisId engineAxis = engineAxisFor(axis);
    if (engineAxis == kNoInput) return 0.0f;
    return raw ? m_input->getAxisRaw(engineAxis) : m_input->getAxis(engineAxis);
}

bool CrossPlatformInputManager::fallbackButton(Id button, ButtonQuery query) const {
    if (!m_input) return false;
    InputButtonId engineButton = engineButtonFor(button);
    if (engineButton == kNoInput) return false;
    switch (query) {
    case ButtonQuery::Held: return m_input->getButton(engineButton);
    case ButtonQuery::Down: return m_input->getButtonDown(engineButton);
    case ButtonQuery::Up: return m_input->getButtonUp(engineButton);
    }
    return false;
}

float CrossPlatformInputManager::unknownAxis(std::string_view name, bool raw) const {
    // Asking hasAxis first keeps Input from logging its own unknown-name error; the base class
    // handles the name instead.
    if (!m_input || !m_input->hasAxis(name)) return VirtualInput::unknownAxis(name, raw);
    return raw ? m_input->getAxisRaw(name) : m_input->getAxis(name);
}

bool CrossPlatformInputManager::unknownButton(std::string_view name, ButtonQuery query) const {
    if (!m_input || m_input->buttonId(name) == kNoInput) return VirtualInput::unknownButton(name, query);
    switch (query) {
    case ButtonQuery::Held: return m_input->getButton(name);
    case ButtonQuery::Down: return m_input->getButtonDown(name);
    case ButtonQuery::Up: return m_input->getButtonUp(name);
    }
    return false;
}

} // namespace sneak
