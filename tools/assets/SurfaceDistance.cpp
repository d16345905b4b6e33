/*
 * Estimates how far apart two triangle surfaces lie by drawing points from one and finding the
 * nearest point of the other for each, in both directions. For each direction a uniform grid is
 * built over the target surface, and each point searches it in widening shells, comparing squared
 * distances until the end. Surfaces without triangles are turned away before a grid is built.
 * Since only samples are measured, the result can miss the farthest point and come out short of
 * the true distance.
 */
#include "tools/assets/SurfaceDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sneak::assets {

namespace {

Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point along(const Point& a, const Point& d, float t) { return {a[0] + d[0] * t, a[1] + d[1] * t, a[2] + d[2] * t}; }

// Squared distance from p to triangle abc (the closest-point regions of the triangle's plane).
float squaredDistance(const Point& p, const Point& a, const Point& b, const Point& c) {
    // d1 to d6 are p's offsets from a, b and c projected on the edges ab and ac. They alone decide
    // whether the nearest point is a corner, on an edge or inside the face.
    const Point ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    Point q;
    if (d1 <= 0 && d2 <= 0)
        q = a;
    else {
        const Point bp = sub(p, b);
        const float d3 = dot(ab, bp), d4 = dot(ac, bp);
        const Point cp = sub(p, c);
        const float d5 = dot(ab, cp), d6 = dot(ac, cp);
        // Unscaled weights of c, b and a for p's projection on the plane. One at or below zero
        // puts the projection on or beyond the edge opposite that corner: vc goes with ab, vb with
        // ac, va with bc.
        const float vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
        if (d3 >= 0 && d4 <= d3)
            q = b;
        else if (vc <= 0 && d1 >= 0 && d3 <= 0)
            q = along(a, ab, d1 / (d1 - d3));
        else if (d6 >= 0 && d5 <= d6)
            q = c;
        else if (vb <= 0 && d2 >= 0 && d6 <= 0)
            q = along(a, ac, d2 / (d2 - d6));
        else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
            q = along(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        else {
            // The sum is the squared length of ab × ac, so dividing by it makes the weights add up
            // to 1. For a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,0.25,2), va, vb and vc
            // are 0.5, 0.25 and 0.25, q is (0.25,0.25,0) and the result is 4.
            const float sum = va + vb + vc;
            if (!(sum > 0)) {
                q = a; // a sliver: its corner is as good as any point
            } else {
                const float v = vb / sum, w = vc / sum;
                q = {a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w, a[2] + ab[2] * v + ac[2] * w};
            }
        }
    }
    const Point d = sub(p, q);
    return dot(d, d);
}

// The triangles of a surface by the cells of a uniform grid their boxes touch.
class TriangleGrid {
public:
    // Needs at least one corner: the box starts inside out and only corners turn it right.
    explicit TriangleGrid(const TriangleSoup& soup) : m_soup(soup) {
        for (int k = 0; k < 3; ++k) {
            m_lo[k] = std::numeric_limits<float>::max();
            m_hi[k] = -std::numeric_limits<float>::max();
        }
        for (const Point& p : soup.corners)
            for (int k = 0; k < 3; ++k) {
                m_lo[k] = std::min(m_lo[k], p[k]);
                m_hi[k] = std::max(m_hi[k], p[k]);
            }
        float longest = 0;
        for (int k = 0; k < 3; ++k) longest = std::max(longest, m_hi[k] - m_lo[k]);
        // About as many cells as triangles along the longest side's cube root, at most 64 a side.
        const float side = std::clamp(std::cbrt(static_cast<float>(soup.triangles())) * 2.0f, 4.0f, 64.0f);
        // 1000 triangles give 20 cells along the longest side. The lower limit keeps a surface
        // shrunk to one point from giving a zero cell, which cellOf() divides by.
        m_cell = std::max(longest / side, 1e-6f);
        for (int k = 0; k < 3; ++k) m_n[k] = std::max(1, static_cast<int>(std::ceil((m_hi[k] - m_lo[k]) / m_cell)));
        // One entry more than there are cells, so cell c's items run from m_start[c] up to
        // m_start[c + 1], even for the last cell.
        m_start.assign(static_cast<size_t>(m_n[0] * m_n[1] * m_n[2]) + 1, 0);
        // Two passes: count, then fill (one flat array, no list per cell).
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<uint32_t> fill;
            if (pass == 1) {
                // Counts were stored one place up, so a running sum turns them into starts: counts
                // 2, 0, 3 stand as 0, 2, 0, 3 and become 0, 2, 2, 5, the last being the total.
                for (size_t i = 1; i < m_start.size(); ++i) m_start[i] += m_start[i - 1];
                m_items.resize(m_start.back());
                // This copy of the starts moves on as cells fill; m_start itself must stay put for
                // distance().
                fill.assign(m_start.begin(), m_start.end() - 1);
            }
            for (size_t t = 0; t < soup.triangles(); ++t) {
                int lo[3], hi[3];
                for (int k = 0; k < 3; ++k) {
                    float a =
                        std::min({soup.corners[3 * t][k], soup.corners[3 * t + 1][k], soup.corners[3 * t + 2][k]});
                    float b =
                        std::max({soup.corners[3 * t][k], soup.corners[3 * t + 1][k], soup.corners[3 * t + 2][k]});
                    // The box may touch cells the triangle misses, which costs extra tests but
                    // hides nothing. Both passes must visit the same cells, or the counts would
                    // not fit the items.
                    lo[k] = cellOf(a, k);
                    hi[k] = cellOf(b, k);
                }
                for (int x = lo[0]; x <= hi[0]; ++x)
                    for (int y = lo[1]; y <= hi[1]; ++y)
                        for (int z = lo[2]; z <= hi[2]; ++z) {
                            const size_t c = index(x, y, z);
                            if (pass == 0)
                                ++m_start[c + 1];
                            else
                                m_items[fill[c]++] = static_cast<uint32_t>(t);
                        }
            }
        }
    }

    // Distance from p to the nearest triangle: shells of cells around p's cell, widened until no
    // unvisited cell can hold anything nearer than the best found.
    float distance(const Point& p) const {
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = cellOf(p[k], k);
        float best = std::numeric_limits<float>::max();
        const int most = std::max({m_n[0], m_n[1], m_n[2]});
        for (int r = 0; r <= most; ++r) {
            for (int x = c[0] - r; x <= c[0] + r; ++x)
                for (int y = c[1] - r; y <= c[1] + r; ++y)
                    for (int z = c[2] - r; z <= c[2] + r; ++z) {
                        // Cells with a smaller largest offset were searched in earlier rounds.
                        if (std::max({std::abs(x - c[0]), std::abs(y - c[1]), std::abs(z - c[2])}) != r) continue;
                        // index() does not check its range: a z of -1 would land in another row's
                        // cell.
                        if (x < 0 || y < 0 || z < 0 || x >= m_n[0] || y >= m_n[1] || z >= m_n[2]) continue;
                        const size_t cell = index(x, y, z);
                        for (uint32_t i = m_start[cell]; i < m_start[cell + 1]; ++i) {
                            const size_t t = m_items[i];
                            best = std::min(best, squaredDistance(p, m_soup.corners[3 * t], m_soup.corners[3 * t + 1],
                                                                  m_soup.corners[3 * t + 2]));
                        }
                    }
            // Every cell r + 1 away lies at least r cells of width beyond p's own cell.
            const float reach = static_cast<float>(r) * m_cell;
            // Both sides are squared. With cells of 0.1 and a nearest distance of 0.15 found by r
            // = 1, 0.0225 exceeds 0.01 and shell 2 is searched; then 0.0225 is below 0.04 and the
            // search ends.
            if (best < std::numeric_limits<float>::max() && best <= reach * reach) break;
        }
        return std::sqrt(best);
    }

private:
    // The clamp puts a value on the box's upper face into the last cell, and a sample outside the
    // box into the nearest border cell.
    int cellOf(float v, int k) const {
        return std::clamp(static_cast<int>(std::floor((v - m_lo[k]) / m_cell)), 0, m_n[k] - 1);
    }
    size_t index(int x, int y, int z) const {
        return (static_cast<size_t>(x) * static_cast<size_t>(m_n[1]) + static_cast<size_t>(y)) *
                   static_cast<size_t>(m_n[2]) +
               static_cast<size_t>(z);
    }

    // Held by reference, so the soup must outlive the grid and keep its corners unchanged.
    const TriangleSoup& m_soup;
    float m_lo[3], m_hi[3], m_cell = 1;
    int m_n[3] = {1, 1, 1};
    std::vector<uint32_t> m_start, m_items;
};

// `count` points spread over `soup` by area, from a fixed seed.
std::vector<Point> samplePoints(const TriangleSoup& soup, size_t count) {
    // Triangle t owns the stretch between the sum before it and its own, so a uniform draw over
    // the total picks it in proportion to its area.
    std::vector<double> cumulative(soup.triangles());
    double total = 0;
    for (size_t t = 0; t < soup.triangles(); ++t) {
        const Point n =
            cross(sub(soup.corners[3 * t + 1], soup.corners[3 * t]), sub(soup.corners[3 * t + 2], soup.corners[3 * t]));
        total += 0.5 * std::sqrt(static_cast<double>(dot(n, n)));
        cumulative[t] = total;
    }
    std::vector<Point> points;
    points.reserve(count + soup.corners.size());
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits, as many as a double holds exactly, give a value from 0 up to but not
        // including 1.
        return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
    };
    for (size_t i = 0; i < count && total > 0; ++i) {
        const double at = next() * total;
        // The first sum above the draw wins, which passes over triangles of no area: areas 1, 0, 3
        // sum to 1, 1, 4, and a draw of 1 picks triangle 2.
        size_t t = static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), at) - cumulative.begin());
        t = std::min(t, soup.triangles() - 1);
        double u = next(), v = next();
        // u and v span a parallelogram; its far half is folded back onto the triangle, which keeps
        // the spread even: 0.8 and 0.6 become 0.2 and 0.4.
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        const Point& a = soup.corners[3 * t];
        const Point ab = sub(soup.corners[3 * t + 1], a), ac = sub(soup.corners[3 * t + 2], a);
        points.push_back({a[0] + ab[0] * static_cast<float>(u) + ac[0] * static_cast<float>(v),
                          a[1] + ab[1] * static_cast<float>(u) + ac[1] * static_cast<float>(v),
                          a[2] + ab[2] * static_cast<float>(u) + ac[2] * static_cast<float>(v)});
    }
    // The corners too: a lone spike of no area still counts.
    points.insert(points.end(), soup.corners.begin(), soup.corners.end());
    return points;
}

float farthest(const TriangleSoup& from, const TriangleSoup& to, size_t samples) {
    const TriangleGrid grid(to);
    float most = 0;
    for (const Point& p : samplePoints(from, samples)) most = std::max(most, grid.distance(p));
    return most;
}

} // namespace

// Winding does not matter, and overlapping triangles each count. Summing in double keeps small
// areas from being lost against a large total.
float TriangleSoup::area() const {
    double total = 0;
    for (size_t t = 0; t < triangles(); ++t) {
        const Point n = cross(sub(corners[3 * t + 1], corners[3 * t]), sub(corners[3 * t + 2], corners[3 * t]));
        total += 0.5 * std::sqrt(static_cast<double>(dot(n, n)));
    }
    return static_cast<float>(total);
}

SurfaceDistance measureSurfaceDistance(const TriangleSoup& a, const TriangleSoup& b, size_t samples) {
    SurfaceDistance d;
    // Infinity exceeds whatever finite bound a caller sets, and is returned even when both
    // surfaces are empty.
    if (a.triangles() == 0 || b.triangles() == 0) {
        d.hausdorff = d.aToB = d.bToA = std::numeric_limits<float>::infinity();
        return d;
    }
    d.aToB = farthest(a, b, samples);
    d.bToA = farthest(b, a, samples);
    d.hausdorff = std::max(d.aToB, d.bToA);
    return d;
}

} // namespace sneak::assets
