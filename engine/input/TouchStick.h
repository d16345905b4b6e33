#pragma once
// An on-screen stick.

#include "engine/input/TouchControl.h"
#include "engine/input/VirtualInput.h"

#include <optional>
#include <string>

namespace sneak {

class TypeRegistry;

/// While a finger (or the mouse) that went down on it holds it, reports the pointer's offset
/// from the stick's centre divided by movementRange, cut to length 1, up positive; 0 again on
/// release. The first pointer owns the stick until it comes up; other fingers on it are ignored.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class TouchStick : public TouchControl {
public:
    /// Axis fed with the sideways deflection ("" for none).
    std::string horizontalAxis = "Horizontal";
    /// Axis fed with the up-down deflection, up positive ("" for none).
    std::string verticalAxis = "Vertical";
    /// Offset at which the deflection reaches 1.
    float movementRange = 100.0f;
    /// Colour of the drawn base and knob.
    Color color{1.0f, 1.0f, 1.0f, 0.5f};

    /// Current deflection, x right, y up; length at most 1.
    Vec2 value() const { return m_value; }
    bool isHeld() const { return m_holder.has_value(); }

    void pointerDown(const PointerEvent& event) override;
    void pointerDrag(const PointerEvent& event) override;
    void pointerUp(const PointerEvent& event, bool releasedOver) override;
    void appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const override;

    static void registerType(TypeRegistry& registry);

protected:
    void connect(VirtualInput& input) override;
    void disconnect(VirtualInput& input) override;

private:
    void follow(Vec2 position);
    void letGo();

    std::optional<PointerId> m_holder;
    Vec2 m_value{0.0f};
    AxisFeed m_x;
    AxisFeed m_y;
    VirtualInput::Id m_xAxis = VirtualInput::kNone;
    VirtualInput::Id m_yAxis = VirtualInput::kNone;
};

} // namespace sneak
