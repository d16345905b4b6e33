#include "engine/render/OcclusionBuffer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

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

TEST(OcclusionBufferTest, OnlyBoxesWithTwoLongSidesOcclude) {
    EXPECT_TRUE(OcclusionBuffer::occluderSized({10.0f, 3.0f, 0.2f}));  // a wall
    EXPECT_TRUE(OcclusionBuffer::occluderSized({8.0f, 0.2f, 6.0f}));   // a floor
    EXPECT_FALSE(OcclusionBuffer::occluderSized({0.9f, 2.1f, 0.05f})); // a door leaf
    EXPECT_FALSE(OcclusionBuffer::occluderSized({0.5f, 0.5f, 0.5f}));  // a crate
    EXPECT_TRUE(OcclusionBuffer::occluderSized({-3.0f, 2.0f, 0.1f}));  // a mirrored wall
}

} // namespace
} // namespace sneak
