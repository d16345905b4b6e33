#pragma once
// How far one triangle surface lies from another: the importer's fidelity check. Points are
// spread evenly over each surface (by area, from a fixed seed, so the figure is the same on every
// run) and each is measured to the nearest point of the other surface; the larger of the two
// directions' largest distances is an estimate of the Hausdorff distance. Both directions count:
// a level of detail that drops a chair leg lies close to the source everywhere it has triangles,
// but the source's leg lies far from it.

#include <array>
#include <cstddef>
#include <vector>

namespace sneak::assets {

using Point = std::array<float, 3>;

/// A triangle soup: three points a triangle.
struct TriangleSoup {
    std::vector<Point> corners;
    size_t triangles() const { return corners.size() / 3; }
    float area() const;
};

struct SurfaceDistance {
    /// Largest distance of a point of `a` from `b` and of `b` from `a` (the larger of the two). [Units: m]
    float hausdorff = 0.0f;
    /// Of `a`'s samples from `b`, and `b`'s from `a`. [Units: m]
    float aToB = 0.0f;
    float bToA = 0.0f;
};

/// Measures `a` against `b` with `samples` points on each. Empty surfaces measure as infinitely far.
SurfaceDistance measureSurfaceDistance(const TriangleSoup& a, const TriangleSoup& b, size_t samples = 20000);

} // namespace sneak::assets
