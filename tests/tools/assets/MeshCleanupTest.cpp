#include "tools/assets/MeshCleanup.h"
#include "tools/assets/SurfaceDistance.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace sneak::assets {
namespace {

// A unit cube as the furniture libraries hold boxes: each face two loose triangles with corners
// of its own, the top face wound inside out, the front face split along the other diagonal.
std::vector<SoupTriangle> looseCube() {
    const Point c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Faces wound counter-clockwise seen from outside, except the top.
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<SoupTriangle> soup;
    for (int f = 0; f < 6; ++f) {
        const int* q = quads[f];
        const bool insideOut = f == 3;
        const std::array<std::array<int, 3>, 2> tris =
            f == 1 ? std::array<std::array<int, 3>, 2>{{{q[0], q[1], q[3]}, {q[1], q[2], q[3]}}}
                   : std::array<std::array<int, 3>, 2>{{{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}};
        for (const auto& t : tris) {
            SoupTriangle s;
            for (int k = 0; k < 3; ++k) s.p[k] = c[t[static_cast<size_t>(insideOut ? 2 - k : k)]];
            soup.push_back(s);
        }
    }
    return soup;
}

Point faceNormal(const CleanMesh& m, size_t t) {
    const float* a = m.vertices[m.indices[t]].p;
    const float* b = m.vertices[m.indices[t + 1]].p;
    const float* c = m.vertices[m.indices[t + 2]].p;
    const Point e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
}

TEST(MeshCleanupTest, ALooseBoxIsWeldedWoundOutwardsAndLitFlatPerFace) {
    const CleanMesh m = cleanUp(looseCube(), 1e-4f, 45.0f);
    ASSERT_EQ(m.indices.size(), 36u);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Point n = faceNormal(m, t);
        const float* a = m.vertices[m.indices[t]].p;
        // Outwards: the face's normal points away from the cube's centre.
        const float out = n[0] * (a[0] - 0.5f) + n[1] * (a[1] - 0.5f) + n[2] * (a[2] - 0.5f);
        EXPECT_GT(out, 0.0f) << "face " << t / 3 << " is wound inwards";
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k) {
            // A panel lights evenly: every corner carries the face's own normal (the 90° edges
            // are creases), never an average across the box's edge.
            const CleanVertex& v = m.vertices[m.indices[t + static_cast<size_t>(k)]];
            EXPECT_NEAR(v.n[0] * n[0] / len + v.n[1] * n[1] / len + v.n[2] * n[2] / len, 1.0f, 1e-5f);
            EXPECT_FALSE(v.twoSided) << "a closed box needs no back faces";
        }
    }
    // Welded: 8 corners, each with one vertex per face meeting there (3), so 24 in all.
    EXPECT_EQ(m.vertices.size(), 24u);
}

TEST(MeshCleanupTest, AnOpenSheetIsTwoSidedAndAWideCreaseSmoothsTheBend) {
    // Two quads meeting at 30°: a sheet (open edges all round), bent less than the crease.
    std::vector<SoupTriangle> soup = looseCube();
    soup.resize(4); // the back and the front faces only: two separate sheets
    const CleanMesh m = cleanUp(soup, 1e-4f, 45.0f);
    for (const CleanVertex& v : m.vertices) EXPECT_TRUE(v.twoSided);

    std::vector<SoupTriangle> bent;
    const float s = std::sin(0.5236f), c = std::cos(0.5236f);
    const Point p[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1 + c, 0, s}, {1 + c, 1, s}};
    const int tris[4][3] = {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}};
    for (const auto& t : tris) {
        SoupTriangle x;
        for (int k = 0; k < 3; ++k) x.p[k] = p[t[k]];
        bent.push_back(x);
    }
    const CleanMesh smooth = cleanUp(bent, 1e-4f, 45.0f);
    const CleanMesh sharp = cleanUp(bent, 1e-4f, 20.0f);
    // The shared edge's two corners: one vertex each when smoothed, two when kept sharp.
    EXPECT_EQ(smooth.vertices.size(), 6u);
    EXPECT_EQ(sharp.vertices.size(), 8u);
}

TEST(MeshCleanupTest, APanelMadeTwoSidedByAReversedCopyKeepsOneOutwardSheet) {
    // A closed box with a door panel laid just in front of its front face (z = 1.01), the panel
    // wound inwards first and then given its reversed copy, as some authors make panels two-sided.
    std::vector<SoupTriangle> soup = looseCube();
    const Point q[4] = {{0.2f, 0.2f, 1.01f}, {0.8f, 0.2f, 1.01f}, {0.8f, 0.8f, 1.01f}, {0.2f, 0.8f, 1.01f}};
    const int inwards[2][3] = {{0, 2, 1}, {0, 3, 2}};
    for (int copy = 0; copy < 2; ++copy)
        for (const auto& t : inwards) {
            SoupTriangle s;
            for (int k = 0; k < 3; ++k) s.p[k] = q[t[copy ? 2 - k : k]];
            soup.push_back(s);
        }
    // Kept as the author left it, the twins stay (the default for every other model).
    EXPECT_EQ(cleanUp(soup, 1e-4f, 45.0f).indices.size(), 48u);
    const CleanMesh m = cleanUp(soup, 1e-4f, 45.0f, true);
    ASSERT_EQ(m.indices.size(), 42u);
    for (size_t t = 36; t < 42; t += 3) {
        const CleanVertex& v = m.vertices[m.indices[t]];
        EXPECT_TRUE(v.twoSided);
        EXPECT_GT(faceNormal(m, t)[2], 0.0f) << "the panel's sheet faces into the box";
        EXPECT_GT(v.n[2], 0.99f);
    }
    // The box itself is still closed and one-sided.
    for (size_t i = 0; i < 36; ++i) EXPECT_FALSE(m.vertices[m.indices[i]].twoSided);
}

TEST(SurfaceDistanceTest, CountsWhatEitherSurfaceLeavesOut) {
    const std::vector<SoupTriangle> cube = looseCube();
    TriangleSoup whole, lidless;
    for (size_t t = 0; t < cube.size(); ++t)
        for (const Point& p : cube[t].p) {
            whole.corners.push_back(p);
            if (t / 2 != 3) lidless.corners.push_back(p); // face 3 is the top (y = 1)
        }
    EXPECT_NEAR(measureSurfaceDistance(whole, whole, 2000).hausdorff, 0.0f, 1e-5f);
    // Every point of the lidless box lies on the whole one; the lid's centre lies half a side
    // from the nearest wall left.
    const SurfaceDistance d = measureSurfaceDistance(lidless, whole, 4000);
    EXPECT_NEAR(d.aToB, 0.0f, 1e-5f);
    EXPECT_NEAR(d.bToA, 0.5f, 0.05f);
    EXPECT_NEAR(d.hausdorff, d.bToA, 1e-6f);
    TriangleSoup moved = whole;
    for (Point& p : moved.corners) p[1] += 0.25f;
    EXPECT_NEAR(measureSurfaceDistance(moved, whole, 2000).hausdorff, 0.25f, 1e-3f);
}

} // namespace
} // namespace sneak::assets
