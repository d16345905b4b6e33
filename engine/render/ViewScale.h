#pragma once
// How large a shape shows in a view, in pixels: the renderer leaves out what would cover less
// than a pixel (a coin across the garden, a cup seen through a far window), which a player
// cannot see and a software renderer would still set up triangle by triangle. GL-free.

#include "engine/core/Math.h"

namespace sneak {

struct ViewScale {
    /// Shapes whose bounding sphere shows smaller than this radius are not drawn. [Units: px]
    static constexpr float kMinRadiusPixels = 1.0f;

    /// Pixels one metre covers at one metre's distance (perspective) or anywhere (orthographic).
    float pixelsPerMetre = 1.0f;
    bool perspective = true;

    /// The scale of a GL `projection` drawn `pixelHeight` pixels high.
    static ViewScale of(const Mat4& projection, float pixelHeight);
    /// Radius in pixels of a sphere of `radius` whose centre is `distance` from the eye; a sphere
    /// reaching the eye is taken as filling the view.
    float radiusInPixels(float radius, float distance) const;
};

} // namespace sneak
