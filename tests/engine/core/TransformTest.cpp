/*
 * Checks that world poses, reparenting, rotation about a point and visibility pass correctly
 * through a hierarchy of objects. Each test builds its own small scene in a fresh Engine and reads
 * results without stepping a frame, so changes must show at once. Positions are compared with a
 * tolerance because rotations bring rounding.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace sneak;

namespace {
void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(TransformTest, ChildWorldPoseFollowsParent) {
    Engine engine;
    GameObject& parent = engine.activeScene().createObject("parent");
    GameObject& child = engine.activeScene().createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({1, 0, 0});
    parent.transform().setRotation(fromEuler(0, 90, 0));
    // The quarter turn about the vertical carries the local offset (0, 0, 2) to (2, 0, 0), and
    // adding the parent's (1, 0, 0) gives (3, 0, 0).
    expectVec(child.transform().position(), {3, 0, 0});
    expectVec(child.transform().forward(), {1, 0, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    Engine engine;
    GameObject& hinge = engine.activeScene().createObject("hinge");
    GameObject& door = engine.activeScene().createObject("door");
    hinge.transform().setPosition({-1, 0, 0});
    hinge.transform().setRotation(fromEuler(0, 30, 0));
    door.transform().setPosition({0, 1, 0});
    door.transform().setRotation(fromEuler(0, 10, 0));
    uint64_t before = door.transform().changeStamp();
    // With true the door's local pose has to be recalculated under the turned hinge, so that its
    // world pose stays the same.
    ASSERT_TRUE(door.transform().setParent(&hinge.transform(), true));
    expectVec(door.transform().position(), {0, 1, 0});
    EXPECT_NEAR(angleBetween(door.transform().rotation(), fromEuler(0, 10, 0)), 0.0f, 1e-3f);
    // Turning the hinge turns the door about the hinge point.
    hinge.transform().setLocalRotation(fromEuler(0, 120, 0));
    // The earlier stamp was read before the reparenting, so this covers the reparenting and the
    // hinge's turn together.
    EXPECT_GT(door.transform().changeStamp(), before);
    // The centre is the hinge point raised to the door's height. The door began one unit from it,
    // and a turn about the vertical keeps that distance.
    EXPECT_NEAR(glm::length(door.transform().position() - Vec3(-1, 1, 0)), 1.0f, 1e-4f);
}

TEST(TransformTest, ParentingUnderADescendantIsRefused) {
    Engine engine;
    GameObject& a = engine.activeScene().createObject("a");
    GameObject& b = engine.activeScene().createObject("b", &a);
    // Accepting this would make a loop of parents. The refused call must also leave the existing
    // link from b to a unchanged.
    EXPECT_FALSE(a.transform().setParent(&b.transform()));
    EXPECT_EQ(b.parent(), &a);
}

TEST(TransformTest, RotateAroundMovesAndTurns) {
    Engine engine;
    GameObject& o = engine.activeScene().createObject("o");
    o.transform().setPosition({1, 0, 0});
    o.transform().rotateAround({0, 0, 0}, vec3::up, 90);
    // The object circles the point and turns by the same angle: its position goes from +x to -z
    // and its forward direction from +z to +x.
    expectVec(o.transform().position(), {0, 0, -1});
    expectVec(o.transform().forward(), {1, 0, 0});
}

TEST(TransformTest, HiddenParentHidesChildren) {
    Engine engine;
    GameObject& a = engine.activeScene().createObject("a");
    GameObject& b = engine.activeScene().createObject("b", &a);
    a.setActive(false);
    // The child's own flag is untouched; only the state combined with its parents changes, so
    // showing the parent again restores it.
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    a.setActive(true);
    EXPECT_TRUE(b.activeInHierarchy());
}
