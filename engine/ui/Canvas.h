#pragma once
// The root of a UI tree: covers the whole screen and scales its widgets from a reference size.

#include "engine/ui/UIElement.h"

namespace sneak {

class TypeRegistry;

/// Widgets under a canvas are laid out in reference pixels and drawn at
/// scale = (screen.x / ref.x)^(1 - match) × (screen.y / ref.y)^match, so a layout made for
/// 1280 × 720 keeps its proportions on any screen. Widgets with no canvas above them use the
/// defaults below. Canvases draw in sortOrder, lowest first; equal orders in the order they
/// were first shown.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Canvas : public UIElement {
public:
    /// Size the layout is written for, greater than 0 both ways.
    Vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales by the width ratio, 1 by the height ratio, between them a geometric blend.
    float matchWidthOrHeight = 0.5f;
    /// Draw order among canvases; higher draws on top and takes presses first.
    int sortOrder = 0;

    /// Screen pixels per reference pixel for a screen of `screen` pixels.
    static float scaleFor(Vec2 screen, Vec2 referenceResolution, float matchWidthOrHeight);

    static void registerType(TypeRegistry& registry);

private:
    Canvas* asCanvas() override { return this; }
};

} // namespace sneak
