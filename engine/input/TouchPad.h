#pragma once
// An on-screen swipe area (the swipe scheme's look pad).

#include "engine/input/TouchControl.h"
#include "engine/input/VirtualInput.h"

#include <optional>
#include <string>

namespace sneak {

class TypeRegistry;

/// While a pointer that went down on it is held, reports that pointer's motion of the frame in
/// reference pixels (screen pixels divided by the UI scale) × sensitivity, right and up positive;
/// 0 in frames without motion and after release. Draws nothing: give its object an Image to see it.
class TouchPad : public TouchControl {
public:
    std::string horizontalAxis = "Horizontal1";
    std::string verticalAxis = "Vertical1";
    /// Axis value per reference pixel of motion. [Units: 1/reference px]
    float xSensitivity = 1.0f;
    float ySensitivity = 1.0f;

    /// Motion reported in this frame, x right, y up.
    Vec2 value() const { return {m_x.value, m_y.value}; }
    bool isHeld() const { return m_holder.has_value(); }

    void pointerDown(const PointerEvent& event) override;
    void pointerDrag(const PointerEvent& event) override;
    void pointerUp(const PointerEvent& event, bool releasedOver) override;

    static void registerType(TypeRegistry& registry);

protected:
    void connect(VirtualInput& input) override;
    void disconnect(VirtualInput& input) override;

private:
    void letGo();

    std::optional<PointerId> m_holder;
    AxisFeed m_x;
    AxisFeed m_y;
    VirtualInput::Id m_xAxis = VirtualInput::kNone;
    VirtualInput::Id m_yAxis = VirtualInput::kNone;
};

} // namespace sneak
