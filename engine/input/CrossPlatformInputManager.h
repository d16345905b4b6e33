#pragma once
// The cross-platform virtual input: on-screen controls on a phone, keyboard and mouse on a desktop.

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

#include <vector>

namespace sneak {

class Engine;

/// Axes "Horizontal", "Vertical", "Horizontal1", "Vertical1" and the button "Jump". Game code
/// reads it through the engine: engine().service<CrossPlatformInputManager>()->getAxis("Horizontal").
///
/// An axis held by an on-screen control reads that control. Otherwise it falls back to the
/// desktop input:
///   "Horizontal" / "Vertical"   → the engine's smoothed axes of the same names: arrow keys and
///                                 WASD (a/d, s/w);
///   "Horizontal1" / "Vertical1" → the engine's "Mouse X" / "Mouse Y" (mouse motion × 0.1 per
///                                 pixel, up positive) while the left button drags a press that
///                                 began on the right half of the screen (the look half) and did
///                                 not land on a widget;
///   "Jump"                      → the engine's button "Jump": the space bar (or'ed with the
///                                 on-screen button);
///   any other name              → the engine's axis or button of that name.
class CrossPlatformInputManager : public VirtualInput {
public:
    /// Needs the Input service to be added first.
    explicit CrossPlatformInputManager(Engine& engine);

protected:
    float fallbackAxis(Id axis, bool raw) const override;
    bool fallbackButton(Id button, ButtonQuery query) const override;
    float unknownAxis(std::string_view name, bool raw) const override;
    bool unknownButton(std::string_view name, ButtonQuery query) const override;

private:
    /// Mouse motion of a drag on the look half; 0 otherwise.
    float dragLook(bool horizontal) const;
    InputAxisId engineAxisFor(Id axis) const;
    InputButtonId engineButtonFor(Id button) const;

    Engine& m_engine;
    Input* m_input;
    Id m_lookX;
    Id m_lookY;
    InputAxisId m_mouseX = kNoInput;
    InputAxisId m_mouseY = kNoInput;
    /// The engine axis / button behind each virtual one, found on first use (-2: not yet looked up).
    mutable std::vector<InputAxisId> m_engineAxes;
    mutable std::vector<InputButtonId> m_engineButtons;
};

} // namespace sneak
