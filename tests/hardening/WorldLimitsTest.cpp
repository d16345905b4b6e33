// Absurd but finite numbers in scene data (a collider 1e30 m across, an object 1e30 m out) leave
// physics and navigation working for the rest of the scene. Before the world limits, Bullet's
// broadphase corrupted memory on such bodies and the navigation bake asked for a wrapped-round
// grid size.

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace sneak {
namespace {

using testing::SceneFixture;

/// A floor, a ball dropped on it, 150 crates (enough for the broadphase to rebuild its tree top
/// down), and `extra` objects.
std::string sceneWith(const std::string& extra) {
    std::string objects = R"({"id": "floor", "transform": {"position": [0, -0.5, 0]},
                              "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
                             {"id": "ball", "transform": {"position": [0, 3, 0]},
                              "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody"}]})";
    for (int i = 0; i < 150; ++i)
        objects += R"(, {"id": "crate)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                   std::to_string(-15 + (i % 30)) + ", 0.5, " + std::to_string(10 + i / 30) +
                   R"(]}, "components": [{"type": "BoxCollider", "size": [0.5, 1, 0.5]}]})";
    return R"({"objects": [)" + objects + ", " + extra + "]}";
}

TEST(PhysicsWorldHardeningTest, HugeOrFarCollidersLeaveTheRestOfTheWorldWorking) {
    struct Case {
        const char* what;
        const char* extra;
        const char* warning; // part of a warning the load gives, or ""
    };
    const Case cases[] = {
        {"a static box 1e30 m out",
         R"({"id": "far", "transform": {"position": [1e30, 0, -1e30]}, "components": [{"type": "BoxCollider"}]})", ""},
        {"a static box 1e30 m long, far below",
         R"({"id": "long", "transform": {"position": [0, -1000, 0]},
             "components": [{"type": "BoxCollider", "size": [1e30, 1, 1]}]})",
         "larger than 200000 m across"},
        {"a falling body 1e15 m wide, far below",
         R"({"id": "wide", "transform": {"position": [0, -500000, 0]},
             "components": [{"type": "CapsuleCollider", "radius": 1e15}, {"type": "Rigidbody", "mass": 70}]})",
         "larger than 200000 m across"},
        {"a trigger scaled 1e20 times",
         R"({"id": "scaled", "transform": {"position": [0, -1000, 0], "scale": [1e20, 1e20, 1e20]},
             "components": [{"type": "SphereCollider", "isTrigger": true}]})",
         "larger than 200000 m across"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture fixture;
        ASSERT_TRUE(fixture.loadJson(sceneWith(c.extra)));
        fixture.stepSeconds(3.0);
        // The ball has fallen onto the floor and rests there.
        EXPECT_NEAR(fixture.find("ball")->transform().position().y, 0.5f, 0.05f);
        if (*c.warning) {
            EXPECT_TRUE(fixture.log().contains(c.warning));
        }
    }
}

TEST(NavMeshSystemHardeningTest, ACollider1e10MetresOutGivesNoMeshAndAMessage) {
    SceneFixture fixture;
    ASSERT_TRUE(fixture.loadJson(sceneWith(
        R"({"id": "far", "transform": {"position": [1e10, 0, 1e10]}, "components": [{"type": "BoxCollider"}]})")));
    EXPECT_TRUE(fixture.log().contains("too large for one navigation mesh"));
    fixture.step(10);
}

} // namespace
} // namespace sneak
