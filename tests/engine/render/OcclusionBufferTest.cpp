#include "engine/render/OcclusionBuffer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <random>

namespace sneak {
namespace {

constexpr float kAspect = 16.0f / 9.0f;

Mat4 boxAt(Vec3 centre, Vec3 size) { return glm::scale(glm::translate(Mat4(1.0f), centre), size); }

// The player's view: eyes 1.6 m up at the origin, looking along −z, as the GL pass draws it.
Mat4 playerView() {
    return glm::perspective(glm::radians(65.0f), kAspect, 0.05f, 200.0f) *
           glm::lookAt(Vec3(0.0f, 1.6f, 0.0f), Vec3(0.0f, 1.6f, -10.0f), Vec3(0.0f, 1.0f, 0.0f));
}

// A wall 3 m high, 5 m ahead, spanning x = −5.02..5.02: its edge is seen at x/z = 5.02/4.9,
// which falls past the middle of a cell (cell 243.78 of 256), so that cell counts as covered.
const Mat4 kWall = boxAt({0.0f, 1.5f, -5.0f}, {10.04f, 3.0f, 0.2f});

bool hiddenBox(const OcclusionBuffer& buffer, Vec3 lo, Vec3 hi) { return buffer.hidden(lo, hi, Mat4(1.0f)); }

TEST(OcclusionBufferTest, AWallHidesWhatStandsWhollyBehindItAndNothingElse) {
    OcclusionBuffer buffer;
    buffer.begin(playerView(), kAspect);
    EXPECT_TRUE(buffer.empty());
    buffer.addBox(kWall);
    EXPECT_FALSE(buffer.empty());
    struct Case {
        const char* what;
        Vec3 lo, hi;
        bool hidden;
    };
    const Case cases[] = {
        {"a chair behind the wall", {-0.3f, 0.0f, -8.5f}, {0.3f, 1.0f, -8.0f}, true},
        {"a wardrobe against the wall's back", {-1.0f, 0.0f, -5.7f}, {1.0f, 2.0f, -5.1f}, true},
        {"a chair in front of the wall", {-0.3f, 0.0f, -3.5f}, {0.3f, 1.0f, -3.0f}, false},
        {"a box through the wall", {-0.3f, 0.0f, -5.5f}, {0.3f, 1.0f, -4.5f}, false},
        {"a car beside the wall's end", {9.0f, 0.0f, -10.0f}, {11.0f, 1.5f, -8.0f}, false},
        {"a chair 8 mm past the wall's silhouette", {7.2f, 0.0f, -8.1f}, {8.204f, 1.0f, -8.0f}, false},
        {"the same chair past the wall's left end", {-8.204f, 0.0f, -8.1f}, {-7.2f, 1.0f, -8.0f}, false},
        {"a tree top above the wall", {-0.5f, 4.5f, -9.0f}, {0.5f, 6.0f, -8.0f}, false},
        {"a box round the camera", {-0.5f, 1.0f, -0.5f}, {0.5f, 2.0f, 0.5f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(hiddenBox(buffer, c.lo, c.hi), c.hidden) << c.what;
}

TEST(OcclusionBufferTest, AGapBetweenWallsShowsWhatIsBehindIt) {
    // A doorway 1 m wide between two walls: a table straight behind it shows, one behind the
    // wall to the side does not.
    OcclusionBuffer buffer;
    buffer.begin(playerView(), kAspect);
    buffer.addBox(boxAt({-3.0f, 1.5f, -5.0f}, {5.0f, 3.0f, 0.2f}));
    buffer.addBox(boxAt({3.0f, 1.5f, -5.0f}, {5.0f, 3.0f, 0.2f}));
    EXPECT_FALSE(hiddenBox(buffer, {-0.2f, 0.0f, -12.0f}, {0.2f, 0.8f, -11.6f}));
    EXPECT_TRUE(hiddenBox(buffer, {-3.2f, 0.0f, -8.4f}, {-2.8f, 0.8f, -8.0f}));
    // Placed by its own matrix: the same table moved behind the wall is hidden.
    EXPECT_TRUE(
        buffer.hidden({-0.2f, 0.0f, -0.2f}, {0.2f, 0.8f, 0.2f}, glm::translate(Mat4(1.0f), Vec3(-3.0f, 0.0f, -8.2f))));
}

TEST(OcclusionBufferTest, ABoxHidesNothingSeenFromInsideIt) {
    // The GL pass culls the faces turned away; with the camera through a wall, the wall draws
    // nothing, so it must hide nothing.
    OcclusionBuffer buffer;
    buffer.begin(playerView(), kAspect);
    buffer.addBox(boxAt({0.0f, 1.5f, -2.0f}, {10.0f, 3.0f, 5.0f}));
    EXPECT_TRUE(buffer.empty());
    EXPECT_FALSE(hiddenBox(buffer, {-0.3f, 0.0f, -8.5f}, {0.3f, 1.0f, -8.0f}));
}

TEST(OcclusionBufferTest, AWallCutByTheNearPlaneStillHides) {
    // A wall running from beside the player into the distance: its near end is behind the
    // camera, the rest still hides the room behind it.
    OcclusionBuffer buffer;
    buffer.begin(playerView(), kAspect);
    buffer.addBox(boxAt({2.0f, 1.5f, -10.0f}, {0.2f, 3.0f, 30.0f}));
    EXPECT_TRUE(hiddenBox(buffer, {4.0f, 0.0f, -9.0f}, {4.5f, 1.0f, -8.5f}));
    EXPECT_FALSE(hiddenBox(buffer, {-4.5f, 0.0f, -9.0f}, {-4.0f, 1.0f, -8.5f}));
}

TEST(OcclusionBufferTest, TheRenderersMirroredAndTopDownViewsWork) {
    // The game's view mirrors z (its cameras look along +z): the same wall, mirrored, still hides.
    {
        const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
        const Mat4 view = glm::perspective(glm::radians(65.0f), kAspect, 0.05f, 200.0f) * mirror *
                          glm::translate(Mat4(1.0f), Vec3(0.0f, -1.6f, 0.0f));
        OcclusionBuffer buffer;
        buffer.begin(view, kAspect);
        buffer.addBox(boxAt({0.0f, 1.5f, 5.0f}, {10.0f, 3.0f, 0.2f}));
        EXPECT_TRUE(hiddenBox(buffer, {-0.3f, 0.0f, 8.0f}, {0.3f, 1.0f, 8.5f}));
        EXPECT_FALSE(hiddenBox(buffer, {-0.3f, 0.0f, 3.0f}, {0.3f, 1.0f, 3.5f}));
    }
    // The minimap looks straight down, orthographic: a floor hides the cellar under it, not
    // the bed standing on it.
    {
        const Mat4 view = glm::ortho(-12.0f, 12.0f, -12.0f, 12.0f, 1.0f, 40.0f) *
                          glm::lookAt(Vec3(0.0f, 30.0f, 0.0f), Vec3(0.0f), Vec3(0.0f, 0.0f, -1.0f));
        OcclusionBuffer buffer;
        buffer.begin(view, 1.0f);
        buffer.addBox(boxAt({0.0f, -0.1f, 0.0f}, {10.0f, 0.2f, 10.0f}));
        EXPECT_TRUE(hiddenBox(buffer, {-1.0f, -2.5f, -1.0f}, {1.0f, -0.5f, 1.0f}));
        EXPECT_FALSE(hiddenBox(buffer, {-1.0f, 0.0f, -1.0f}, {1.0f, 0.6f, 1.0f}));
    }
}

TEST(OcclusionBufferTest, TrianglesCoverTheCellsWhoseCentresTheyContain) {
    // Every cell tested on its own against the triangle's edges, as the definition goes: the
    // fill must cover the same cells (no more, or a shape could be hidden wrongly; no fewer, or
    // one shows for nothing) with the same depth. Triangles of every kind: wider than the
    // picture, slivers, tiny ones, both windings, corners exactly on cell centres.
    std::mt19937 rng(7);
    auto draw = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<std::array<Vec3, 3>> triangles = {
        {{{10.0f, 10.0f, 0.5f}, {200.0f, 10.5f, 0.5f}, {10.5f, 11.5f, 0.5f}}},        // a sliver
        {{{-300.0f, -50.0f, 0.9f}, {600.0f, -40.0f, 0.1f}, {100.0f, 400.0f, -0.5f}}}, // past every side
        {{{20.5f, 20.5f, 0.3f}, {40.5f, 20.5f, 0.3f}, {20.5f, 40.5f, 0.3f}}},         // corners on centres
        {{{50.2f, 50.2f, 0.2f}, {50.7f, 50.3f, 0.2f}, {50.4f, 50.9f, 0.2f}}},         // inside one cell
    };
    for (int i = 0; i < 200; ++i)
        triangles.push_back({{{draw(-60, 320), draw(-40, 190), draw(-1, 1)},
                              {draw(-60, 320), draw(-40, 190), draw(-1, 1)},
                              {draw(-60, 320), draw(-40, 190), draw(-1, 1)}}});
    auto edge = [](Vec3 a, Vec3 b, double x, double y) {
        return (static_cast<double>(b.x) - a.x) * (y - a.y) - (static_cast<double>(b.y) - a.y) * (x - a.x);
    };
    int covered = 0;
    for (const auto& t : triangles) {
        OcclusionBuffer buffer;
        buffer.begin(playerView(), kAspect);
        buffer.fillCells(t[0], t[1], t[2]);
        const double area = edge(t[0], t[1], t[2].x, t[2].y);
        for (int y = 0; y < buffer.height(); ++y)
            for (int x = 0; x < buffer.width(); ++x) {
                const double px = x + 0.5, py = y + 0.5;
                double wa = edge(t[1], t[2], px, py) / area, wb = edge(t[2], t[0], px, py) / area,
                       wc = edge(t[0], t[1], px, py) / area;
                const bool inside = std::abs(area) > 1e-9 && wa >= 0.0 && wb >= 0.0 && wc >= 0.0;
                const float depth = buffer.depthAt(x, y);
                ASSERT_EQ(depth <= 1.0f, inside)
                    << "cell " << x << ", " << y << " of triangle (" << t[0].x << ", " << t[0].y << ") (" << t[1].x
                    << ", " << t[1].y << ") (" << t[2].x << ", " << t[2].y << ")";
                if (inside) {
                    ++covered;
                    EXPECT_NEAR(depth, wa * t[0].z + wb * t[1].z + wc * t[2].z, 1e-4);
                }
            }
    }
    EXPECT_GT(covered, 0);
}

TEST(OcclusionBufferTest, OnlyBoxesWithTwoLongSidesOcclude) {
    EXPECT_TRUE(OcclusionBuffer::occluderSized({10.0f, 3.0f, 0.2f}));  // a wall
    EXPECT_TRUE(OcclusionBuffer::occluderSized({8.0f, 0.2f, 6.0f}));   // a floor
    EXPECT_FALSE(OcclusionBuffer::occluderSized({0.9f, 2.1f, 0.05f})); // a door leaf
    EXPECT_FALSE(OcclusionBuffer::occluderSized({0.5f, 0.5f, 0.5f}));  // a crate
    EXPECT_TRUE(OcclusionBuffer::occluderSized({-3.0f, 2.0f, 0.1f}));  // a mirrored wall
}

} // namespace
} // namespace sneak
