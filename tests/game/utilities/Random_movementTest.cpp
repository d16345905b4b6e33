/*
 * Checks that a mover picks a level heading of unit length and then travels along it in its own
 * frame, a fixed distance per physics step. Each test makes a frame as long as one physics step,
 * so that counting frames counts steps, and runs one frame before it reads the heading.
 */
#include "game/register.h"
#include "game/utilities/Random_movement.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {
struct Random_movementTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
};
} // namespace

TEST_F(Random_movementTest, MovesAFiftiethOfAUnitPerPhysicsStepAlongItsHeading) {
    ASSERT_TRUE(
        fx.loadJson(R"({"objects": [{"id": "m", "name": "Mover", "components": [{"type": "Random_movement"}]}]})"));
    fx.frameTime = 0.02f; // one physics step per frame
    fx.step();
    auto* mover = fx.find("Mover")->getComponent<Random_movement>();
    Vec3 h = mover->Heading;
    EXPECT_NEAR(glm::length(h), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(h.y, 0.0f);
    Vec3 before = mover->transform().position();
    fx.step(10);
    Vec3 moved = mover->transform().position() - before;
    EXPECT_NEAR(glm::length(moved), 0.5f, 1e-4f);
    // This mover is not rotated, so its heading can be compared with the world displacement as it
    // is.
    EXPECT_NEAR(glm::dot(glm::normalize(moved), h), 1.0f, 1e-4f);
}

TEST_F(Random_movementTest, MovesInItsOwnFrameAndTwoMoversGetTheirOwnHeadings) {
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
      {"id": "a", "name": "A", "components": [{"type": "Random_movement"}]},
      {"id": "b", "name": "B", "transform": {"rotation": [0, 90, 0]}, "components": [{"type": "Random_movement"}]}]})"));
    fx.frameTime = 0.02f;
    fx.step();
    auto* a = fx.find("A")->getComponent<Random_movement>();
    auto* b = fx.find("B")->getComponent<Random_movement>();
    // Both headings are in their mover's own frame, so B's turn does not account for the
    // difference.
    EXPECT_GT(glm::length(a->Heading - b->Heading), 1e-3f);
    Vec3 before = b->transform().position();
    fx.step();
    Vec3 moved = b->transform().position() - before;
    // B is turned 90 degrees: its heading (sin a, 0, cos a) is turned with it.
    Vec3 expected = fromEuler(0, 90, 0) * b->Heading * 0.05f;
    // 0.05 is the distance of one step. With a heading of (0, 0, 1), B would move 0.05 along the
    // world's +x.
    EXPECT_NEAR(glm::length(moved - expected), 0.0f, 1e-5f);
}
