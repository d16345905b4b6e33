#include "engine/render/ViewScale.h"

#include <limits>

namespace sneak {

ViewScale ViewScale::of(const Mat4& projection, float pixelHeight) {
    ViewScale s;
    // GL projections: row 1 scales y to the view's half height; a perspective one puts −z in w
    // (its last column is (0, 0, x, 0)), an orthographic one keeps w = 1.
    s.pixelsPerMetre = 0.5f * pixelHeight * projection[1][1];
    s.perspective = projection[3][3] == 0.0f;
    return s;
}

float ViewScale::radiusInPixels(float radius, float distance) const {
    if (!perspective) return radius * pixelsPerMetre;
    // Measured at the sphere's nearest point, so a sphere never counts smaller than it shows.
    const float nearest = distance - radius;
    if (nearest <= 0.0f) return std::numeric_limits<float>::infinity();
    return radius * pixelsPerMetre / nearest;
}

} // namespace sneak
