#pragma once
// The rectangle of a UI object inside its parent's rectangle.

#include "engine/ui/UIElement.h"

#include <limits>

namespace sneak {

class TypeRegistry;

/// Where a RectLayout puts its rectangle while its canvas is taller than wide (a phone held
/// upright). A field the scene leaves out keeps the RectLayout's own value.
struct PortraitPlacement {
    Vec2 anchorMin{kUnset};
    Vec2 anchorMax{kUnset};
    Vec2 pivot{kUnset};
    Vec2 position{kUnset};
    Vec2 size{kUnset};
    /// Not drawn and not pressed in portrait (a picture the narrow screen has no room for).
    bool hidden = false;

    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
};

/// Places the object's rectangle relative to the parent's, in reference pixels with the origin at
/// the top left and +y down. Anchors are fractions of the parent rectangle ((0, 0) its top-left
/// corner, (1, 1) its bottom-right); when the two anchors coincide the rectangle has `size`, when
/// they are apart it spans them and `size` is added to the span (0 fills it). `position` moves the
/// pivot away from its anchor point. An object without a RectLayout fills its parent's rectangle.
/// The transform's position, rotation and scale play no part in UI layout.
///
/// With `safeArea` the anchors refer to the part of the parent that lies in the screen's safe
/// area (clear of notches, rounded corners and system bars): HUD controls and panels anchor so,
/// backgrounds do not. In portrait the `portrait` block's fields stand in for the ones it sets.
/// Limits of its settings are given once, in its registration (`sneak --settings` lists them).
class RectLayout : public UIElement {
public:
    /// Parent-relative corner of the anchor box nearest the top left.
    Vec2 anchorMin{0.5f, 0.5f};
    /// Parent-relative corner of the anchor box nearest the bottom right.
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of the rectangle that `position` places: (0, 0) top left, (1, 1) bottom right.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor point. [Units: reference px, +y down]
    Vec2 position{0.0f, 0.0f};
    /// Size, or growth beyond the anchor span when the anchors are apart. [Units: reference px]
    Vec2 size{100.0f, 100.0f};
    /// Anchor to the safe area's edges and corners instead of the parent's.
    bool safeArea = false;
    /// The placement in portrait.
    PortraitPlacement portrait;

    /// The rectangle inside `parent`, in portrait when `upright`; both in the same units.
    Rect place(const Rect& parent, bool upright = false) const;
    /// Hidden from drawing and presses on this screen.
    bool hiddenOn(bool upright) const { return upright && portrait.hidden; }

    static void registerType(TypeRegistry& registry);

private:
    RectLayout* asRectLayout() override { return this; }
};

} // namespace sneak
