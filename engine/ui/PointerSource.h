#pragma once
// The pointers (mouse and fingers) that the UI routes to its widgets each frame.
//
// The input service implements this; the UI reads it at its beginFrame, after the input service
// has taken in the frame's events. Positions are screen pixels from the top-left corner, +y down.

#include "engine/core/Math.h"

#include <cstdint>
#include <span>

namespace sneak {

/// Identifies a pointer for as long as it is down: a finger id from the platform, or the mouse.
using PointerId = int64_t;
/// The mouse's left button acting as a pointer.
inline constexpr PointerId kMousePointer = -1;

/// One pointer in one frame.
struct PointerState {
    PointerId id = kMousePointer;
    /// Where it is now. [Units: screen px]
    Vec2 position{0.0f};
    /// How far it moved since the previous frame. [Units: screen px]
    Vec2 delta{0.0f};
    /// It went down in this frame.
    bool pressed = false;
    /// It is down (also in the frame it went down; not in the frame it came up).
    bool held = false;
    /// It came up in this frame.
    bool released = false;
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    /// The pointers of the current frame: every finger touching or just lifted, and the mouse
    /// while its left button is down or has just come up. Valid until the next frame begins.
    virtual std::span<const PointerState> pointers() const = 0;
    /// Marks a pointer as taken by the UI (a press that landed on a widget), until it is released,
    /// so that nothing else reads it as a look drag.
    virtual void claimPointer(PointerId id) = 0;
    /// Where a mouse hovers, for the widgets' hover look; false where there is no mouse (touch
    /// screens) or it has not moved yet.
    virtual bool hoverPosition(Vec2& /*out*/) const { return false; }
};

} // namespace sneak
