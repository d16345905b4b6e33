#pragma once
// What the event pump tells the engine's input: keys, the mouse, touches. Positions are pixels of
// the drawable area from its top-left corner, +y down (as the input service and the UI take them).

#include "engine/core/Math.h"

#include <cstdint>

namespace sneak {

enum class FingerPhase { Down, Move, Up };

class InputSink {
public:
    virtual ~InputSink() = default;
    /// A key went down or up; `scancode` is the SDL scancode (the physical key), `repeat` marks
    /// the keyboard's auto-repeat.
    virtual void key(int scancode, bool down, bool repeat) = 0;
    /// The pointer moved to `position`; `delta` is the motion in pixels (+y down).
    virtual void mouseMove(Vec2 position, Vec2 delta) = 0;
    /// Mouse button 0 left, 1 right, 2 middle.
    virtual void mouseButton(int button, bool down, Vec2 position) = 0;
    /// One finger of a touch screen; ids are unique while the finger is down.
    virtual void finger(int64_t id, FingerPhase phase, Vec2 position) = 0;
    /// The window lost focus: every held key and button should read released.
    virtual void focusLost() = 0;
};

} // namespace sneak
