/*
 * Checks the generated unit meshes as geometry, without drawing them. Each kind is built afresh
 * and read as a list of index triples into its vertices, first for size, normals and winding, then
 * for closed edges, and for the two roof shapes also for convexity. The plane takes part only in
 * the first check, because a flat sheet has open edges.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace sneak {
namespace {

struct MeshCase {
    MeshKind kind;
    // Used in failure messages and as the suffix of the test's name, so it must be unique and made
    // of letters, digits or underscores.
    const char* name;
    /// Half extents of the unit mesh.
    Vec3 half;
};

class MeshBuilderTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshBuilderTest, TrianglesWindOutwardsWithUnitNormalsInsideTheUnitSize) {
    const MeshCase& c = GetParam();
    MeshData m = MeshBuilder::build(c.kind);
    ASSERT_FALSE(m.indices.empty());
    // The loop below reads three indices at a time, so a leftover index would send it past the
    // end.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out, so the first vertex replaces both; a mesh without vertices
    // would keep them and fail the size checks.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Checking both ends pins the mesh to the origin as well as to its size: a box from 0 to 1 has
    // the right width but fails at both.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis], c.half[axis], 1e-4f) << c.name << " axis " << axis;
        EXPECT_NEAR(lo[axis], -c.half[axis], 1e-4f) << c.name << " axis " << axis;
    }
    int degenerate = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& d = m.vertices[m.indices[i + 2]];
        Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        // The cross product is twice the triangle's area in length. A triangle without area faces
        // nowhere and would fail the direction check for the wrong reason, so it is counted apart.
        if (glm::length(face) < 1e-7f) {
            ++degenerate;
            continue;
        }
        // The face normal agrees with the vertex normals: front faces look out.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << i / 3;
    }
    EXPECT_EQ(degenerate, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, MeshBuilderTest,
                         ::testing::Values(MeshCase{MeshKind::Box, "box", {0.5f, 0.5f, 0.5f}},
                                           // the plane is flat, facing +y
                                           MeshCase{MeshKind::Plane, "plane", {0.5f, 0.0f, 0.5f}},
                                           MeshCase{MeshKind::Sphere, "sphere", {0.5f, 0.5f, 0.5f}},
                                           // capsule and cylinder: 1 m wide, 2 m tall
                                           MeshCase{MeshKind::Capsule, "capsule", {0.5f, 1.0f, 0.5f}},
                                           MeshCase{MeshKind::Cylinder, "cylinder", {0.5f, 1.0f, 0.5f}},
                                           MeshCase{MeshKind::Wedge, "wedge", {0.5f, 0.5f, 0.5f}},
                                           MeshCase{MeshKind::Hip, "hip", {0.5f, 0.5f, 0.5f}}),
                         [](const ::testing::TestParamInfo<MeshCase>& p) { return std::string(p.param.name); });

TEST(MeshBuilderClosedTest, SolidShapesAreClosed) {
    // Every edge of a closed surface is shared by exactly two triangles (counting positions,
    // since seams duplicate vertices).
    for (MeshKind kind :
         {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Wedge, MeshKind::Hip}) {
        MeshData m = MeshBuilder::build(kind);
        auto key = [&](uint16_t i) {
            // Rounding to a ten-thousandth lets copies of a corner with tiny float differences
            // share a key: 0.5 and 0.500001 both give 5000. Rounding to an integer also makes −0
            // and 0 the same text.
            Vec3 p = m.vertices[i].position * 10000.0f;
            return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)) + "," +
                   std::to_string(std::lround(p.z));
        };
        std::map<std::pair<std::string, std::string>, int> edges;
        for (size_t t = 0; t < m.indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                // The modulo closes the triangle: for e = 2 the edge runs from the third corner
                // back to the first.
                std::string a = key(m.indices[t + e]), b = key(m.indices[t + (e + 1) % 3]);
                // Neighbours that wind the same way run along their shared edge in opposite
                // directions; sorting the two ends makes both count under one key.
                edges[{std::min(a, b), std::max(a, b)}]++;
            }
        int open = 0;
        // A count of 1 is the rim of a hole, and 3 or more means surfaces meeting where they
        // should not; both are failures.
        for (auto& [edge, count] : edges) open += count != 2;
        EXPECT_EQ(open, 0) << "mesh kind " << static_cast<int>(kind);
    }
}

TEST(MeshBuilderRoofTest, RoofShapesAreConvexWithEveryFaceLookingOutAndTheirRidgeWhereSaid) {
    // Convex: every triangle's front side looks away from the middle of the solid.
    struct Roof {
        MeshKind kind;
        Vec3 top; ///< a point of the ridge or the apex
    };
    for (Roof roof : {Roof{MeshKind::Wedge, {0.5f, 0.5f, 0.0f}}, Roof{MeshKind::Hip, {-0.5f, 0.5f, 0.0f}}}) {
        MeshData m = MeshBuilder::build(roof.kind);
        // The mean of the corners is not the exact centre, since duplicated corners weigh more,
        // but it still lies inside a convex solid, which is all the test below needs.
        Vec3 middle(0.0f);
        for (const MeshVertex& v : m.vertices) middle += v.position;
        middle /= static_cast<float>(m.vertices.size());
        bool topFound = false;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
            // The centroid minus the middle points outwards. For a base triangle it points down,
            // so its normal must point down too; a reversed winding turns the product negative,
            // and a triangle without area gives 0 and fails as well.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - middle), 0.0f)
                << "kind " << static_cast<int>(roof.kind) << " triangle " << i / 3;
        }
        for (const MeshVertex& v : m.vertices) {
            // One matching corner is enough, as the other corners lie elsewhere.
            topFound |= glm::length(v.position - roof.top) < 1e-5f;
            EXPECT_FALSE(v.position.y > -0.4f && v.position.y < 0.4f) << "only the base and the top have corners";
        }
        EXPECT_TRUE(topFound);
    }
}

} // namespace
} // namespace sneak
