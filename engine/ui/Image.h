#pragma once
// A coloured rectangle or icon: backgrounds, panels, button faces.

#include "engine/ui/UIElement.h"

#include <string>

namespace sneak {

class TypeRegistry;

/// Draws its object's rectangle in `color`, or the named icon tinted by it. On an object with a
/// button, slider or toggle it is lightened while a mouse hovers over it, darkened while pressed,
/// faded while not interactable, and framed in the highlight colour while it shows the chosen
/// option of its group.
class Image : public UIElement {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Icon drawn in the rectangle; empty for a plain filled rectangle.
    std::string icon;
    /// Blocks presses behind it. Turn off for decorations over the play area (crosshair, vignette).
    bool raycastTarget = true;

    bool isRaycastTarget() const override { return raycastTarget; }
    void appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const override;

    /// `c` lightened for a hovered control, darkened for a pressed one, faded for one that is not
    /// interactable; a selected control keeps its colour.
    static Color tint(Color c, const UIDrawState& state);
    /// The frame of a selected control.
    static constexpr Color kSelectedFrame{0.98f, 0.72f, 0.22f, 1.0f};

    static void registerType(TypeRegistry& registry);
};

} // namespace sneak
