#pragma once
// One entry of the UI draw list that the renderer walks after the UI pass.

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAlign.h"

#include <string_view>

namespace sneak {

class GameObject;

enum class UIDrawKind {
    /// A filled rectangle in `color`, or the icon `icon` tinted by it.
    Image,
    /// `text` at `fontSize` in `color`, placed by `align` inside `rect`.
    Text,
    /// A horizontal bar filled to `value` (0..1) from the left.
    Slider,
    /// A check box; `value` is 1 when on.
    Toggle,
    /// A touch stick: base in `rect`, knob centre at rect centre + `knob`.
    Stick,
    /// Immediate-mode label: `text` in `rect`.
    GuiLabel,
    /// Immediate-mode button: a box with `text` centred.
    GuiButton,
};

/// Everything one draw needs. The list is rebuilt every UI pass in draw order (back to front:
/// later items draw on top). Strings view the widgets' own text: valid until the next frame.
struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::Image;
    /// Where it goes. [Units: screen px, origin top left, +y down]
    Rect rect;
    /// Final colour, already darkened for a pressed or disabled control.
    Color color;
    std::string_view text;
    /// Name of the icon to draw; empty for a plain rectangle.
    std::string_view icon;
    /// Text height on screen. [Units: screen px]
    float fontSize = 0.0f;
    TextAlign align = TextAlign::MiddleCenter;
    /// Slider fill or toggle state, 0..1.
    float value = 0.0f;
    /// Stick knob offset from the rect centre. [Units: screen px]
    Vec2 knob{0.0f};
    /// A pointer holds the control down.
    bool pressed = false;
    /// The control does not take presses (not interactable).
    bool disabled = false;
    /// The widget's object; null for immediate-mode controls.
    const GameObject* object = nullptr;
};

} // namespace sneak
