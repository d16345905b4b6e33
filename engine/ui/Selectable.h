#pragma once
// Base of the widgets a player presses: button, slider, toggle.

#include "engine/ui/UIElement.h"

namespace sneak {

class TypeRegistry;

/// Tracks the interactable flag and the pointers holding the control down.
class Selectable : public UIElement {
public:
    /// Takes presses. A control that is not interactable still blocks presses behind it.
    bool interactable = true;

    bool isInteractable() const { return interactable; }
    void setInteractable(bool on) { interactable = on; }
    /// Marks the control as the chosen option of its group (a language, a control scheme): it is
    /// drawn highlighted, not faded, even while it takes no press.
    void setSelected(bool on) { m_selected = on; }
    bool isSelected() const { return m_selected; }
    /// A pointer that went down on it while interactable is still down.
    bool isPressed() const { return m_holds > 0; }

    bool handlesPointer() const override { return true; }
    void pointerDown(const PointerEvent& event) override;
    void pointerUp(const PointerEvent& event, bool releasedOver) override;

protected:
    void onDisable() override;
    /// The press began while interactable and its pointer just came up over the control.
    virtual void clicked() {}
    /// The same, for a press that began while the control was not interactable.
    virtual void refusedClick() {}

private:
    Selectable* asSelectable() override { return this; }

    int m_holds = 0;
    /// Pointers that went down while it was not interactable.
    int m_refusedHolds = 0;
    bool m_selected = false;
};

} // namespace sneak
