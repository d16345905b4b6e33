/*
 * Works out how many screen pixels one reference pixel covers, and registers the canvas settings
 * that feed this. The fit by screen size comes first; the physical scale then holds it between
 * limits given in points. Both functions are static and work from their arguments alone.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace sneak {

float Canvas::scaleFor(Vec2 screen, Vec2 referenceResolution, float matchWidthOrHeight) {
    // A size of zero or less has no usable logarithm or ratio, so the scale falls back to 1.
    if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    float match = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    // Blending the logarithms gives a geometric mean: twice the reference width at equal height
    // and match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::physicalScaleFor(Vec2 screen, float pixelsPerPoint, Vec2 referenceResolution, float matchWidthOrHeight,
                               float minPointsPerUnit, float maxPointsPerUnit) {
    float fit = scaleFor(screen, referenceResolution, matchWidthOrHeight);
    float ppp = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    float lo = ppp * std::max(minPointsPerUnit, 0.0f);
    // Raising the upper limit to the lower one keeps lo <= hi, which std::clamp requires. Limits
    // of 0.8 and 1.6 at 2 pixels per point give 1.6 to 3.2, so a fit of 1 becomes 1.6.
    float hi = ppp * std::max(maxPointsPerUnit, minPointsPerUnit);
    if (hi <= 0.0f) return fit;
    return std::clamp(fit, lo, hi);
}

void Canvas::registerType(TypeRegistry& registry) {
    registry.add<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution, Limit::unitOnly("reference px"))
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, Limit::atLeast(0).atMost(1))
        .field("sortOrder", &Canvas::sortOrder)
        .field("minPointsPerUnit", &Canvas::minPointsPerUnit, Limit::atLeast(0).in("pt per reference px"))
        .field("maxPointsPerUnit", &Canvas::maxPointsPerUnit, Limit::atLeast(0).in("pt per reference px"))
        .validate("referenceResolution above 0 both ways; maxPointsPerUnit at least minPointsPerUnit",
                  [](Canvas& c, Validation& v) {
                      if (c.referenceResolution.x <= 0.0f || c.referenceResolution.y <= 0.0f)
                          v.error("referenceResolution", "must be greater than 0 in both directions");
                      if (c.maxPointsPerUnit < c.minPointsPerUnit)
                          v.error("maxPointsPerUnit", "must not be below minPointsPerUnit");
                  });
}

} // namespace sneak
