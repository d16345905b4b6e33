#pragma once
// The root of a UI tree: covers the whole screen and scales its widgets from a reference size.

#include "engine/ui/UIElement.h"

namespace sneak {

class TypeRegistry;

/// Widgets under a canvas are laid out in reference pixels and drawn at
/// scale = (screen.x / ref.x)^(1 - match) × (screen.y / ref.y)^match, so a layout made for
/// 1280 × 720 keeps its proportions on screens near that size, held between `minPointsPerUnit`
/// and `maxPointsPerUnit` points (CSS px on the web, 96-dpi px on a desktop) per reference pixel:
/// on a phone a control keeps the size a thumb needs and the reference area shrinks to what
/// fits, so layouts anchor to the edges and reflow for portrait (RectLayout's portrait block).
/// Widgets with no canvas above them use the defaults below. Canvases draw in sortOrder, lowest
/// first; equal orders in the order they were first shown.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Canvas : public UIElement {
public:
    /// Size the layout is written for, greater than 0 both ways.
    Vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales by the width ratio, 1 by the height ratio, between them a geometric blend.
    float matchWidthOrHeight = 0.5f;
    /// Draw order among canvases; higher draws on top and takes presses first.
    int sortOrder = 0;
    /// Smallest size of a reference pixel, in points: 60 reference px make a 48-point target.
    float minPointsPerUnit = kMinPointsPerUnit;
    /// Largest size of a reference pixel, in points, so a big display does not blow the UI up.
    float maxPointsPerUnit = kMaxPointsPerUnit;

    static constexpr float kMinPointsPerUnit = 0.8f;
    static constexpr float kMaxPointsPerUnit = 1.6f;

    /// Screen pixels per reference pixel for a screen of `screen` pixels, by size alone.
    static float scaleFor(Vec2 screen, Vec2 referenceResolution, float matchWidthOrHeight);
    /// Screen pixels per reference pixel for a screen of `screen` pixels at `pixelsPerPoint`,
    /// held between the two limits in points.
    static float physicalScaleFor(Vec2 screen, float pixelsPerPoint, Vec2 referenceResolution, float matchWidthOrHeight,
                                  float minPointsPerUnit, float maxPointsPerUnit);
    /// The scale of this canvas on such a screen.
    float scaleOn(Vec2 screen, float pixelsPerPoint) const {
        return physicalScaleFor(screen, pixelsPerPoint, referenceResolution, matchWidthOrHeight, minPointsPerUnit,
                                maxPointsPerUnit);
    }

    static void registerType(TypeRegistry& registry);

private:
    Canvas* asCanvas() override { return this; }
};

} // namespace sneak
