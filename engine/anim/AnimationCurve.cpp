#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

/// Catmull-Rom through `keys` at `time`; with `looped` the keys repeat every span, so the end
/// tangents come from the other end instead of lying flat.
float evaluate(const std::vector<Vec2>& keys, float time, bool looped) {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1 || time <= keys.front().x) return keys.front().y;
    if (time >= keys.back().x) return keys.back().y;
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec2& k) { return t < k.x; });
    const size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    const size_t n = keys.size();
    const float span = keys.back().x - keys.front().x;
    const Vec2 p1 = keys[i], p2 = keys[i + 1];
    const float width = p2.x - p1.x;
    if (width <= 0.0f) return p2.y;

    bool hasPrev = i > 0, hasNext = i + 2 < n;
    Vec2 prev = hasPrev ? keys[i - 1] : Vec2(0.0f), next = hasNext ? keys[i + 2] : Vec2(0.0f);
    if (looped && n > 2) {
        // The last key stands for the first one a span later.
        if (!hasPrev) prev = keys[n - 2] - Vec2(span, 0.0f), hasPrev = true;
        if (!hasNext) next = keys[1] + Vec2(span, 0.0f), hasNext = true;
    }
    // Tangents from the neighbouring keys (flat at open ends), scaled to this segment.
    const float m1 = hasPrev ? (p2.y - prev.y) / (p2.x - prev.x) * width : 0.0f;
    const float m2 = hasNext ? (next.y - p1.y) / (next.x - p1.x) * width : 0.0f;
    const float t = (time - p1.x) / width, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p1.y + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2.y + (t3 - t2) * m2;
}

} // namespace

float evaluateCurve(const std::vector<Vec2>& keys, float time) { return evaluate(keys, time, false); }

float evaluateCurveLooped(const std::vector<Vec2>& keys, float cycles) {
    if (keys.size() < 2) return evaluate(keys, 0.0f, false);
    const float start = keys.front().x, span = keys.back().x - start;
    if (span <= 0.0f) return keys.front().y;
    return evaluate(keys, start + (cycles - std::floor(cycles)) * span, true);
}

} // namespace sneak
