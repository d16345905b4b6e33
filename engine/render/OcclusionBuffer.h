#pragma once
// A small depth picture of a view's big boxes (walls, floors, roofs), drawn on the CPU, that
// tells which other shapes those boxes hide, so the renderer never sends them to the GPU. From
// the garden most of a house's furniture stands behind its walls: a software renderer would still
// set up and depth-test every one of its triangles.
//
// It errs on the side of drawing: a shape counts as hidden only when every cell its screen
// rectangle touches, widened by one cell, holds an occluder nearer than the shape's nearest
// corner; a shape that reaches behind the near plane is never hidden. A gap between occluders
// narrower than a cell may pass for closed (a cell is a few screen pixels wide). GL-free.

#include "engine/core/Math.h"

#include <vector>

namespace sneak {

class OcclusionBuffer {
public:
    /// Width of the picture; the height follows the view's aspect. [Units: cells]
    static constexpr int kWidth = 256;

    /// Shortest side the two longer sides of a box must reach for it to be drawn as an occluder:
    /// walls, floors, ceilings and roofs, not the small boxes that hide little and would only
    /// cost their drawing. [Units: m]
    static constexpr float kOccluderSide = 1.0f;
    /// True for a box of these world `extents` (its three side lengths) big enough to occlude.
    static bool occluderSized(Vec3 extents);

    /// Clears the picture for a view of `viewProj` (GL clip space) whose picture is `aspect`
    /// (width over height).
    void begin(const Mat4& viewProj, float aspect);
    /// Draws the box of `boxToWorld` (the unit cube centred on the origin, placed) as an occluder.
    void addBox(const Mat4& boxToWorld);
    /// True when the box [lo, hi] of local space, placed by `localToWorld`, is hidden behind the
    /// occluders drawn so far.
    bool hidden(Vec3 lo, Vec3 hi, const Mat4& localToWorld) const;

    /// Fills the cells whose centres the triangle of (cell x, cell y, NDC depth) corners covers,
    /// keeping the nearer depth in each; addBox draws its faces with it.
    void fillCells(const Vec3& a, const Vec3& b, const Vec3& c);
    /// The nearest occluder depth in cell (x, y): NDC z, or above 1 where none was drawn.
    float depthAt(int x, int y) const {
        return m_depth[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    }

    /// Whether anything was drawn since begin().
    bool empty() const { return m_empty; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    /// Draws one triangle of clip-space corners, clipped to the near plane.
    void addTriangle(const Vec4& a, const Vec4& b, const Vec4& c);
    Vec3 toCells(const Vec4& clip) const;

    Mat4 m_viewProj{1.0f};
    /// The viewer of begin()'s view: its eye, or for an orthographic view the way towards it.
    bool m_orthographic = false;
    Vec3 m_eye{0.0f};
    Vec3 m_towardsViewer{0.0f};
    int m_width = kWidth;
    int m_height = kWidth;
    bool m_empty = true;
    /// Nearest occluder depth per cell (NDC z, −1 near … 1 far; above 1 where none).
    std::vector<float> m_depth;
};

} // namespace sneak
