#pragma once
// A coloured rectangle or icon: backgrounds, panels, button faces.

#include "engine/ui/UIElement.h"

#include <string>

namespace sneak {

class TypeRegistry;

/// Draws its object's rectangle in `color`, or the named icon tinted by it. On an object with a
/// button, slider or toggle it is darkened while pressed or not interactable.
class Image : public UIElement {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Icon drawn in the rectangle; empty for a plain filled rectangle.
    std::string icon;
    /// Blocks presses behind it. Turn off for decorations over the play area (crosshair, vignette).
    bool raycastTarget = true;

    bool isRaycastTarget() const override { return raycastTarget; }
    void appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const override;

    /// `c` darkened for a pressed control and faded for one that is not interactable.
    static Color tint(Color c, const UIDrawState& state);

    static void registerType(TypeRegistry& registry);
};

} // namespace sneak
