#include "engine/render/OcclusionBuffer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace sneak {

namespace {

// The unit cube's corners: bit 0 is +x, bit 1 +y, bit 2 +z.
Vec3 corner(int i, Vec3 lo, Vec3 hi) { return {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}; }

struct Face {
    std::array<int, 4> corners;
    Vec3 normal;
};
// Each face's corners go round it; the normal points out of the cube.
constexpr std::array<Face, 6> kFaces{{{{0, 2, 6, 4}, {-1, 0, 0}},
                                      {{1, 3, 7, 5}, {1, 0, 0}},
                                      {{0, 1, 5, 4}, {0, -1, 0}},
                                      {{2, 3, 7, 6}, {0, 1, 0}},
                                      {{0, 1, 3, 2}, {0, 0, -1}},
                                      {{4, 5, 7, 6}, {0, 0, 1}}}};

// Signed distance to GL's near plane in clip space: inside where z >= -w.
float nearDistance(const Vec4& p) { return p.z + p.w; }

double edge(const Vec3& a, const Vec3& b, double px, double py) {
    return (static_cast<double>(b.x) - a.x) * (py - a.y) - (static_cast<double>(b.y) - a.y) * (px - a.x);
}

} // namespace

bool OcclusionBuffer::occluderSized(Vec3 extents) {
    Vec3 e = glm::abs(extents);
    const float largest = std::max({e.x, e.y, e.z});
    const float middle = e.x + e.y + e.z - largest - std::min({e.x, e.y, e.z});
    return largest >= kOccluderSide && middle >= kOccluderSide;
}

void OcclusionBuffer::begin(const Mat4& viewProj, float aspect) {
    m_viewProj = viewProj;
    // Where the viewer is, in homogeneous world coordinates: the point that maps to clip-space
    // w = 0 at x = y = 0 (for an orthographic view a direction, with w = 0). addBox draws only
    // the faces turned towards it, as the GL pass culls the others: from inside a box (the
    // camera through a wall) the box hides nothing.
    const Vec4 viewer = glm::inverse(viewProj) * Vec4(0.0f, 0.0f, 1.0f, 0.0f);
    m_orthographic = std::abs(viewer.w) < 1e-12f;
    m_eye = m_orthographic ? Vec3(0.0f) : Vec3(viewer) / viewer.w;
    m_towardsViewer = m_orthographic ? -Vec3(viewer) : Vec3(0.0f);
    m_width = kWidth;
    const float safeAspect = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
    m_height = std::clamp(static_cast<int>(std::lround(static_cast<float>(kWidth) / safeAspect)), 16, 4 * kWidth);
    m_depth.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 2.0f);
    m_empty = true;
}

Vec3 OcclusionBuffer::toCells(const Vec4& clip) const {
    const float inv = 1.0f / clip.w;
    return {(clip.x * inv * 0.5f + 0.5f) * static_cast<float>(m_width),
            (clip.y * inv * 0.5f + 0.5f) * static_cast<float>(m_height), clip.z * inv};
}

void OcclusionBuffer::addBox(const Mat4& boxToWorld) {
    std::array<Vec3, 8> world{};
    std::array<Vec4, 8> clip{};
    for (int i = 0; i < 8; ++i) {
        world[static_cast<size_t>(i)] = Vec3(boxToWorld * Vec4(corner(i, Vec3(-0.5f), Vec3(0.5f)), 1.0f));
        clip[static_cast<size_t>(i)] = m_viewProj * Vec4(world[static_cast<size_t>(i)], 1.0f);
    }
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(boxToWorld));
    for (const Face& f : kFaces) {
        const Vec3 n = normalMatrix * f.normal;
        const Vec3 centre =
            (world[static_cast<size_t>(f.corners[0])] + world[static_cast<size_t>(f.corners[2])]) * 0.5f;
        const Vec3 toViewer = m_orthographic ? m_towardsViewer : m_eye - centre;
        if (glm::dot(n, toViewer) <= 0.0f) continue;
        const Vec4& a = clip[static_cast<size_t>(f.corners[0])];
        addTriangle(a, clip[static_cast<size_t>(f.corners[1])], clip[static_cast<size_t>(f.corners[2])]);
        addTriangle(a, clip[static_cast<size_t>(f.corners[2])], clip[static_cast<size_t>(f.corners[3])]);
    }
}

void OcclusionBuffer::addTriangle(const Vec4& a, const Vec4& b, const Vec4& c) {
    // Clip to the near plane (one plane: at most four corners), then fan.
    std::array<Vec4, 4> out{};
    int count = 0;
    const std::array<Vec4, 3> in{a, b, c};
    for (int i = 0; i < 3; ++i) {
        const Vec4& p = in[static_cast<size_t>(i)];
        const Vec4& q = in[static_cast<size_t>((i + 1) % 3)];
        const float dp = nearDistance(p), dq = nearDistance(q);
        if (dp >= 0.0f) out[static_cast<size_t>(count++)] = p;
        if ((dp >= 0.0f) != (dq >= 0.0f)) out[static_cast<size_t>(count++)] = p + (q - p) * (dp / (dp - dq));
    }
    if (count < 3) return;
    // Only a degenerate projection puts a corner inside the near plane at w <= 0.
    for (int i = 0; i < count; ++i)
        if (!(out[static_cast<size_t>(i)].w > 0.0f)) return;
    const Vec3 p0 = toCells(out[0]);
    for (int i = 1; i + 1 < count; ++i)
        fillCells(p0, toCells(out[static_cast<size_t>(i)]), toCells(out[static_cast<size_t>(i + 1)]));
}

void OcclusionBuffer::fillCells(const Vec3& a, const Vec3& b0, const Vec3& c0) {
    if (!std::isfinite(a.x + a.y + b0.x + b0.y + c0.x + c0.y)) return;
    double area = edge(a, b0, c0.x, c0.y);
    if (!(std::abs(area) > 1e-9)) return;
    const bool flip = area < 0.0;
    const Vec3& b = flip ? c0 : b0;
    const Vec3& c = flip ? b0 : c0;
    area = std::abs(area);
    // Cells whose centres (x + 0.5, y + 0.5) may lie inside.
    const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    const double w = m_width, h = m_height;
    const int x0 = static_cast<int>(std::clamp(std::ceil(minX - 0.5), 0.0, w));
    const int x1 = static_cast<int>(std::clamp(std::floor(maxX - 0.5), -1.0, w - 1.0));
    const int y0 = static_cast<int>(std::clamp(std::ceil(minY - 0.5), 0.0, h));
    const int y1 = static_cast<int>(std::clamp(std::floor(maxY - 0.5), -1.0, h - 1.0));
    if (x0 > x1 || y0 > y1) return;
    // The edge functions and the depth are linear along a row, so each row's covered cells form
    // one run: its ends come from the edges' slopes, checked against the edge functions
    // themselves, and the depth steps along it. Every cell of the bounding box would cost a
    // test and a division, and a big floor's triangle leaves half its box empty.
    const std::array<double, 3> step{-(static_cast<double>(c.y) - b.y), -(static_cast<double>(a.y) - c.y),
                                     -(static_cast<double>(b.y) - a.y)};
    const float depthStep = static_cast<float>((step[0] * a.z + step[1] * b.z + step[2] * c.z) / area);
    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        auto weights = [&](int x) -> std::array<double, 3> {
            return {edge(b, c, x + 0.5, py), edge(c, a, x + 0.5, py), edge(a, b, x + 0.5, py)};
        };
        auto inside = [&](int x) {
            const std::array<double, 3> e = weights(x);
            return e[0] >= 0.0 && e[1] >= 0.0 && e[2] >= 0.0;
        };
        // Where each edge function reaches 0, counted in cells from x0.
        const std::array<double, 3> atStart = weights(x0);
        double from = x0, to = x1;
        for (int k = 0; k < 3; ++k) {
            const double e = atStart[static_cast<size_t>(k)], s = step[static_cast<size_t>(k)];
            if (s > 0.0)
                from = std::max(from, x0 + std::ceil(-e / s));
            else if (s < 0.0)
                to = std::min(to, x0 + std::floor(e / -s));
            else if (e < 0.0)
                to = from - 1.0;
        }
        if (from > to) continue;
        int xs = static_cast<int>(from), xe = static_cast<int>(to);
        while (xs <= xe && !inside(xs)) ++xs;
        while (xs > x0 && inside(xs - 1)) --xs;
        while (xe >= xs && !inside(xe)) --xe;
        while (xe < x1 && inside(xe + 1)) ++xe;
        if (xs > xe) continue;
        const std::array<double, 3> e = weights(xs);
        const float z = static_cast<float>((e[0] * a.z + e[1] * b.z + e[2] * c.z) / area);
        float* row = m_depth.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width) + xs;
        // Each cell's depth from the run's start, not from its neighbour: no chain of additions
        // to wait on, and no error summed along the row.
        for (int i = 0; i <= xe - xs; ++i) row[i] = std::min(row[i], z + depthStep * static_cast<float>(i));
        m_empty = false;
    }
}

bool OcclusionBuffer::hidden(Vec3 lo, Vec3 hi, const Mat4& localToWorld) const {
    if (m_empty) return false;
    const Mat4 toClip = m_viewProj * localToWorld;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, minZ = 1e30f;
    for (int i = 0; i < 8; ++i) {
        const Vec4 clip = toClip * Vec4(corner(i, lo, hi), 1.0f);
        // Reaching behind the near plane: the shape is at the viewer, never hidden.
        if (nearDistance(clip) <= 0.0f || clip.w <= 0.0f) return false;
        const Vec3 p = toCells(clip);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minZ = std::min(minZ, p.z);
    }
    if (!std::isfinite(minX + maxX + minY + maxY + minZ)) return false;
    // Every cell the rectangle touches, and one more all round: an occluder's cell counts as
    // covered from its centre, so its outer half may not be.
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    const int x0 = static_cast<int>(std::clamp(std::floor(minX) - 1.0f, 0.0f, w));
    const int x1 = static_cast<int>(std::clamp(std::floor(maxX) + 1.0f, -1.0f, w - 1.0f));
    const int y0 = static_cast<int>(std::clamp(std::floor(minY) - 1.0f, 0.0f, h));
    const int y1 = static_cast<int>(std::clamp(std::floor(maxY) + 1.0f, -1.0f, h - 1.0f));
    if (x0 > x1 || y0 > y1) return false;
    for (int y = y0; y <= y1; ++y) {
        const float* row = m_depth.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
        for (int x = x0; x <= x1; ++x)
            if (row[x] >= minZ) return false;
    }
    return true;
}

} // namespace sneak
