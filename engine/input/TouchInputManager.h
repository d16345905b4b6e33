#pragma once
// The touch-controls virtual input: only what on-screen controls feed.

#include "engine/input/VirtualInput.h"

namespace sneak {

/// Axes "Horizontal", "Vertical", "Horizontal1", "Vertical1" and the button "Jump", fed only by
/// the on-screen controls that name this manager (the swipe scheme's look pad feeds
/// "Horizontal1" / "Vertical1" here). With no control held an axis reads 0: no desktop fallback.
/// Found through the engine: engine().service<TouchInputManager>().
class TouchInputManager : public VirtualInput {
public:
    TouchInputManager()
        : VirtualInput("TouchInputManager", {"Horizontal", "Vertical", "Horizontal1", "Vertical1"}, {"Jump"}) {}
};

} // namespace sneak
