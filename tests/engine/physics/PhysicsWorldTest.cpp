/*
 * Checks the queries of PhysicsWorld (raycast, sphereCast and overlapSphere) against small scenes
 * whose distances can be worked out by hand. Each test places objects, steps the engine and then
 * queries; a test that moves or hides something steps again before it asks. Boxes are given by
 * centre and full size, so the expected distances are those of a near face, half a size before the
 * centre.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include "engine/core/Layers.h"

#include <gtest/gtest.h>

namespace sneak::testing {
namespace {

class PhysicsWorldTest : public ::testing::Test {
protected:
    SceneFixture f;
    PhysicsWorld& physics() { return *f.engine().service<PhysicsWorld>(); }
    Scene& scene() { return f.scene(); }
};

TEST_F(PhysicsWorldTest, RayReachesADoorInsideItsReachOnly) {
    struct Case {
        float doorFace; // distance from the ray's origin to the door's near face
        bool hit;
    };
    // The aim detection casts 4 units: a door face at 3.9 is in reach, one at 4.1 is not.
    for (Case c : {Case{3.9f, true}, Case{4.1f, false}}) {
        SceneFixture fx;
        // The centre lies half the 0.1 thickness behind the near face: for a face at 3.9 the box
        // is centred at z = 3.95.
        GameObject& door = addBox(fx.scene(), "Door", {0, 1, c.doorFace + 0.05f}, {1, 2, 0.1f});
        door.setTag("Door");
        fx.step();
        auto hit = fx.engine().service<PhysicsWorld>()->raycast({0, 1, 0}, {0, 0, 1}, 4.0f);
        // This has to stop the test on a mismatch, because the lines after it read through the
        // optional.
        ASSERT_EQ(hit.has_value(), c.hit) << "door face at " << c.doorFace;
        if (!c.hit) continue;
        EXPECT_NEAR(hit->distance, c.doorFace, 1e-4f);
        EXPECT_NEAR(hit->point.z, c.doorFace, 1e-4f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
        EXPECT_EQ(hit->transform, &door.transform());
        EXPECT_EQ(hit->collider, door.getComponent<Collider>());
    }
}

TEST_F(PhysicsWorldTest, RayReturnsTheNearestOfSeveralShapes) {
    addBox(scene(), "Far", {0, 0, 8}, {1, 1, 1});
    GameObject& ball = scene().createObject("Ball");
    ball.transform().setPosition({0, 0, 5});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    // This box is nearer to the origin than the others, with a face 2.5 away, but on the negative
    // side of the ray. It would win if the cast treated the ray as a line running both ways.
    addBox(scene(), "Behind", {0, 0, -3}, {1, 1, 1});
    f.step();
    // A direction that is not unit length is normalised: the distance is in world units.
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 10}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->transform, &ball.transform());
    // The ball's surface is at 5 - 0.5 = 4.5, ahead of the far box's face at 7.5. Had the
    // direction's length of 10 leaked into the result, this would read 0.45 or 45.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, DegenerateRaysHitNothing) {
    addBox(scene(), "Wall", {0, 0, 2}, {4, 4, 1});
    f.step();
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 10.0f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
    // Comparisons with NaN are false, so a plain "length < 0" test would let this value through;
    // it needs a check of its own.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, std::nanf("")));
    EXPECT_FALSE(physics().sphereCast({0, 0, 0}, 0.3f, {0, 0, 0}, 10.0f));
    // A ray that starts inside a collider does not hit it (the neighbour's eyes are in his body).
    EXPECT_FALSE(physics().raycast({0, 0, 2}, {0, 0, 1}, 10.0f));
}

TEST_F(PhysicsWorldTest, RaysSkipIgnoredLayersAndTriggersUnlessTheSceneSaysOtherwise) {
    // The near faces along the ray are at 1.5 (ignored layer), 3.5 (trigger) and 5.5 (wall). Each
    // query below names a different one as its nearest, which shows exactly what it skipped.
    GameObject& ignored = addBox(scene(), "Ignored", {0, 0, 2}, {1, 1, 1});
    ignored.setLayer(layers::kIgnoreRaycast);
    addBox(scene(), "Volume", {0, 0, 4}, {1, 1, 1}, true);
    GameObject& wall = addBox(scene(), "Wall", {0, 0, 6}, {1, 1, 1});
    f.step();
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->transform, &wall.transform());
    // An explicit mask with every layer meets the ignored box; a query may ask for triggers.
    EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, 10.0f, kAllLayers)->transform, &ignored.transform());
    EXPECT_EQ(physics()
                  .raycast({0, 0, 0}, {0, 0, 1}, 10.0f, kDefaultRaycastMask, QueryTriggers::Collide)
                  ->collider->gameObject()
                  .name(),
              "Volume");

    // The scene-wide setting makes every query meet triggers.
    ASSERT_TRUE(f.loadJson(R"({"settings": {"physics": {"queriesHitTriggers": true}}, "objects": [
        {"id": "v", "name": "Volume", "transform": {"position": [0, 0, 4]},
         "components": [{"type": "BoxCollider", "isTrigger": true}]}]})"));
    f.step();
    EXPECT_TRUE(physics().queriesHitTriggers());
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    // The query's own choice wins over the scene-wide setting. Finding nothing also shows that the
    // load replaced the earlier objects, since the old wall stood on this very ray.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 10.0f, kDefaultRaycastMask, QueryTriggers::Ignore));
}

TEST_F(PhysicsWorldTest, SphereCastDownFindsTheSlopeNormalAndSkipsWhereItStarts) {
    // A ramp tilted 30 degrees about x, and the caster's own capsule around the start point.
    GameObject& ramp = addBox(scene(), "Ramp", {0, -0.5f, 0}, {10, 1, 10});
    ramp.transform().setRotation(fromEuler(-30, 0, 0));
    // With its feet at y = 2 the capsule is centred at 3.08 and spans 2.08 to 4.08, so the sphere
    // cast from y = 3 begins inside it. The cast uses every layer, so it is the starting overlap
    // that keeps the capsule out of the result, not the mask.
    addController(scene(), {0, 2, 0});
    f.step();
    auto hit = physics().sphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 5.0f, kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Ramp");
    Vec3 expected = ramp.transform().up();
    // Both vectors have unit length, so the dot product is the cosine of the angle between them;
    // 1e-3 allows about 2.5 degrees.
    EXPECT_NEAR(glm::dot(hit->normal, expected), 1.0f, 1e-3f);
    EXPECT_GT(hit->distance, 0.0f);
}

TEST_F(PhysicsWorldTest, MovedStaticCollidersAndChildCollidersAreHitWhereTheyAre) {
    GameObject& door = addBox(scene(), "Door", {0, 0, 3}, {1, 1, 1});
    GameObject& hinge = scene().createObject("Hinge");
    GameObject& leaf = addBox(scene(), "Leaf", {0, 0, 0}, {1, 1, 1}, false, &hinge);
    // The offset is local to the hinge, so turning the hinge carries the leaf around it without
    // the leaf's own transform being set again.
    leaf.transform().setLocalPosition({2, 0, 0});
    f.step();
    door.transform().setPosition({0, 0, 30});
    hinge.transform().setRotation(fromEuler(0, -90, 0)); // the leaf swings to z = 2
    f.step();
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 50.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->transform, &leaf.transform());
    // The leaf's centre is at z = 2 and its near face at 1.5. A stale door at z = 3 would lie
    // behind it, so the door's move is proved by the second ray, which meets it at 30 - 0.5 =
    // 29.5.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    leaf.setActive(false);
    f.step();
    hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 50.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->transform, &door.transform());
    EXPECT_NEAR(hit->distance, 29.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, OverlapSphereListsTheCollidersItTouches) {
    addBox(scene(), "Near", {1, 0, 0}, {1, 1, 1});
    addBox(scene(), "Far", {5, 0, 0}, {1, 1, 1});
    addBox(scene(), "Volume", {-1, 0, 0}, {1, 1, 1}, true);
    f.step();
    std::vector<Collider*> found;
    // The sphere reaches x = 0.6 and the near box starts at 0.5, so they share 0.1. The trigger
    // lies the same way on the other side and is counted once the query asks for triggers.
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 0.6f, found), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "Near");
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 0.6f, found, kAllLayers, QueryTriggers::Collide), 2);
}

} // namespace
} // namespace sneak::testing
