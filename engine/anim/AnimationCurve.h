#pragma once
// Smooth curves through keys, for the camera effects.

#include "engine/core/Math.h"

#include <vector>

namespace sneak {

/// Value of the curve through `keys` ((time, value), sorted by time) at `time`: a Catmull-Rom
/// spline, so it passes through every key; the end values hold outside the keys. 0 without keys.
float evaluateCurve(const std::vector<Vec2>& keys, float time);
/// A repeating curve measured in cycles: 0..1 runs once over the keys' time span, 1..2 again.
/// The last key should repeat the first; the curve is smooth across the join.
float evaluateCurveLooped(const std::vector<Vec2>& keys, float cycles);

} // namespace sneak
