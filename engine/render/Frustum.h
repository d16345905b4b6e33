#pragma once
// The six planes of a view-projection, for culling by bounding sphere: every pass that lists
// shapes (views, shadow casters, skinned figures, contact shadows, particles) culls with it.

#include "engine/core/Math.h"

#include <array>

namespace sneak {

struct Frustum {
    /// Each (n, d) with n·p + d >= 0 inside, n of unit length.
    std::array<Vec4, 6> planes;

    explicit Frustum(const Mat4& m) {
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool touchesSphere(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

} // namespace sneak
