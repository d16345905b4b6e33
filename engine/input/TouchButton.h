#pragma once
// An on-screen button that holds a virtual button (the jump button).

#include "engine/input/TouchControl.h"
#include "engine/input/VirtualInput.h"

#include <string>

namespace sneak {

class TypeRegistry;

/// Presses the virtual button when a pointer goes down on it and releases it when the last such
/// pointer comes up (or the control is hidden). Draws nothing: give its object an Image and a Text.
/// The rule for its setting is given once, in its registration (`sneak --settings` lists it).
class TouchButton : public TouchControl {
public:
    /// The virtual button held ("button").
    std::string button = "Jump";

    bool isHeld() const { return m_holds > 0; }

    void pointerDown(const PointerEvent& event) override;
    void pointerUp(const PointerEvent& event, bool releasedOver) override;

    static void registerType(TypeRegistry& registry);

protected:
    void connect(VirtualInput& input) override;
    void disconnect(VirtualInput& input) override;

private:
    int m_holds = 0;
    VirtualInput::Id m_button = VirtualInput::kNone;
};

} // namespace sneak
