#pragma once
// Base of every UI component: it joins the UI tree while it is live and takes part in layout,
// drawing and pointer routing.

#include "engine/core/Component.h"
#include "engine/ui/PointerSource.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIDrawItem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sneak {

class Canvas;
class GridLayout;
class RectLayout;
class Selectable;
class UISystem;

/// What a widget is told when a pointer acts on it. Positions are screen pixels from the top left.
struct PointerEvent {
    PointerId id = kMousePointer;
    Vec2 position{0.0f};
    /// Motion since the previous frame (zero in the frame of the press). [Units: screen px]
    Vec2 delta{0.0f};
    /// Where the pointer went down. [Units: screen px]
    Vec2 pressPosition{0.0f};
};

/// State of the object's control, handed to each of its elements when they add draw items.
struct UIDrawState {
    /// Screen pixels per reference pixel.
    float scale = 1.0f;
    bool pressed = false;
    bool disabled = false;
    /// A mouse hovers over the control and it takes presses.
    bool hovered = false;
    /// The control shows the chosen option of its group.
    bool selected = false;
};

/// Registers with the engine's UISystem in onEnable and leaves it in onDisable, so a hidden widget
/// is neither drawn nor pressed. Subclasses that override onEnable/onDisable call these first.
///
/// Pointer calls come from the UISystem at the start of a frame: pointerDown when a press lands
/// on the object, pointerDrag every frame while that pointer stays down (also with no motion),
/// pointerUp when it comes up, wherever it is then. Every live element on the object that
/// handles pointers gets them.
class UIElement : public Component {
public:
    /// The rectangle found by the last layout. [Units: screen px]
    const Rect& screenRect() const { return m_screenRect; }
    /// Screen pixels per reference pixel at the last layout.
    float uiScale() const { return m_scale; }
    /// The UI service this element is registered with, or null while not live.
    UISystem* uiSystem() const { return m_ui; }

    /// True for controls that take presses (buttons, sliders, touch controls).
    virtual bool handlesPointer() const { return false; }
    /// True when a press landing on it goes no further back (controls and opaque graphics).
    virtual bool isRaycastTarget() const { return handlesPointer(); }
    virtual void pointerDown(const PointerEvent& /*event*/) {}
    virtual void pointerDrag(const PointerEvent& /*event*/) {}
    /// `releasedOver`: the pointer came up over this same object (a click).
    virtual void pointerUp(const PointerEvent& /*event*/, bool /*releasedOver*/) {}
    /// Adds what this element draws, in screenRect().
    virtual void appendDrawItems(std::vector<UIDrawItem>& /*out*/, const UIDrawState& /*state*/) const {}

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class UISystem;
    // Kind checks for the layout walk, which runs every frame and avoids dynamic_cast.
    virtual Canvas* asCanvas() { return nullptr; }
    virtual RectLayout* asRectLayout() { return nullptr; }
    virtual GridLayout* asGridLayout() { return nullptr; }
    virtual Selectable* asSelectable() { return nullptr; }

    UISystem* m_ui = nullptr;
    size_t m_slot = 0;
    /// Order of first registration; orders separate UI trees that share a sort order.
    uint64_t m_serial = 0;
    Rect m_screenRect;
    float m_scale = 1.0f;
};

} // namespace sneak
