#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace sneak {

float evaluateCurve(const std::vector<Vec2>& keys, float time) {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1 || time <= keys.front().x) return keys.front().y;
    if (time >= keys.back().x) return keys.back().y;
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec2& k) { return t < k.x; });
    const size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    const Vec2 p1 = keys[i], p2 = keys[i + 1];
    const float span = p2.x - p1.x;
    if (span <= 0.0f) return p2.y;
    // Tangents from the neighbouring keys (flat at the ends), scaled to this segment.
    const float m1 = i > 0 ? (p2.y - keys[i - 1].y) / (p2.x - keys[i - 1].x) * span : 0.0f;
    const float m2 = i + 2 < keys.size() ? (keys[i + 2].y - p1.y) / (keys[i + 2].x - p1.x) * span : 0.0f;
    const float t = (time - p1.x) / span, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p1.y + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2.y + (t3 - t2) * m2;
}

float evaluateCurveLooped(const std::vector<Vec2>& keys, float cycles) {
    if (keys.size() < 2) return evaluateCurve(keys, 0.0f);
    const float start = keys.front().x, span = keys.back().x - start;
    if (span <= 0.0f) return keys.front().y;
    return evaluateCurve(keys, start + (cycles - std::floor(cycles)) * span);
}

} // namespace sneak
