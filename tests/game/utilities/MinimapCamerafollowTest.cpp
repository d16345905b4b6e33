/*
 * Loads a small scene with a target at (3, 1, -7) and an object that follows it, steps the engine
 * and checks where the follower ends the frame: over the target in x and z, at a signed offset in
 * y, with its own rotation kept. A test calls load before cam or target, since these look the
 * objects up by name in the loaded scene. The last test loads a faulty scene of its own and looks
 * at the error instead.
 */
#include "game/register.h"
#include "game/utilities/MinimapCamerafollow.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {
struct MinimapCamerafollowTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    void load(float height) {
        ASSERT_TRUE(fx.loadJson(R"({"objects": [
          {"id": "target", "name": "Target", "transform": {"position": [3, 1, -7]}},
          {"id": "cam", "name": "MinimapCamera", "transform": {"rotation": [90, 0, 0]},
           "components": [{"type": "MinimapCamerafollow", "Target": "#target", "Height": )" +
                                std::to_string(height) + "}]}]}"));
    }
    Transform& cam() { return fx.find("MinimapCamera")->transform(); }
    Transform& target() { return fx.find("Target")->transform(); }
};
} // namespace

TEST_F(MinimapCamerafollowTest, EndsTheFrameAtTheHeightAboveTheTarget) {
    load(100);
    fx.step();
    Vec3 p = cam().position();
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 101);
    EXPECT_FLOAT_EQ(p.z, -7);
}

TEST_F(MinimapCamerafollowTest, NegativeHeightPlacesItBelow) {
    // The height is added with its sign: the target's y of 1 plus -5 gives -4.
    load(-5);
    fx.step();
    EXPECT_FLOAT_EQ(cam().position().y, -4);
}

TEST_F(MinimapCamerafollowTest, DoesNotTurnWithTheTarget) {
    load(100);
    fx.step();
    Quat before = cam().rotation();
    // Only the rotation changes, so the camera's x must still be 3 afterwards.
    target().setRotation(fromEuler(0, 135, 0));
    fx.step();
    EXPECT_NEAR(angleBetween(cam().rotation(), before), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cam().position().x, 3);
}

TEST_F(MinimapCamerafollowTest, AMissingTargetIsASceneError) {
    LoadResult r = fx.engine().loadSceneFromJson(
        R"({"objects": [{"id": "cam", "name": "Cam", "components": [{"type": "MinimapCamerafollow"}]}]})", "Bad");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("field 'Target'"), std::string::npos) << r.message();
}
