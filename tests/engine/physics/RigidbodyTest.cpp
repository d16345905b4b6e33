/*
 * Checks simulated and kinematic bodies through the engine's steps: falling, forces, spin, pushing
 * and colliders gathered from children. Most tests run whole frames with stepSeconds and allow for
 * frame timing in their tolerances. The force test calls fixedStep itself, because its expected
 * speeds hold for exactly one step of 0.02 s.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace sneak::testing {
namespace {

class RigidbodyTest : public ::testing::Test {
protected:
    SceneFixture f;
    Scene& scene() { return f.scene(); }

    GameObject& crate(Vec3 position, float mass = 1.0f) {
        GameObject& o = addBox(scene(), "Crate", position, {1, 1, 1});
        // The collider is one unit on each side and centred on the object, so a crate at rest on
        // the floor has its position at y = 0.5.
        o.addComponent<Rigidbody>().setMass(mass);
        return o;
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnTheFloor) {
    addFloor(scene());
    GameObject& box = crate({0, 3, 0});
    f.step();
    f.stepSeconds(0.3);
    auto& rb = *box.getComponent<Rigidbody>();
    // Free fall: v = g·t, within a step of the frame timing.
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.32f, 0.25f);
    f.stepSeconds(3.0);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, ABodyAddedToAWorldThatRanWithoutBodiesFallsFromRest) {
    // A world with no bodies skips Bullet's step; the first body must not make up for lost time.
    addFloor(scene());
    // Two seconds pass without a body. Were they made up for later, the crate would reach about 20
    // m/s at once instead of the 3 m/s expected below.
    f.stepSeconds(2.0);
    GameObject& box = crate({0, 3, 0});
    f.step();
    f.stepSeconds(0.3);
    EXPECT_NEAR(box.getComponent<Rigidbody>()->velocity().y, -9.81f * 0.32f, 0.25f);
    // A fall of 0.32 s covers 0.5 * 9.81 * 0.32 * 0.32 = 0.5, which leaves the crate near 2.5.
    EXPECT_GT(box.transform().position().y, 2.4f);
    f.stepSeconds(3.0);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeed;
    };
    // No gravity, one push of 4 along x; then one fixed step.
    for (Case c : {Case{ForceMode::Impulse, 2, 2.0f}, Case{ForceMode::VelocityChange, 2, 4.0f},
                   Case{ForceMode::Force, 2, 4.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 2, 4.0f * 0.02f}}) {
        // With mass 2 the push of 4 gives 4 / 2 = 2 as an impulse and 4 as a velocity change,
        // where mass plays no part. Force and acceleration act over the step: 4 / 2 * 0.02 = 0.04
        // and 4 * 0.02 = 0.08.
        SceneFixture fx;
        GameObject& o = addBox(fx.scene(), "Crate", {0, 5, 0}, {1, 1, 1});
        auto& rb = o.addComponent<Rigidbody>();
        rb.setMass(c.mass);
        rb.setUseGravity(false);
        fx.engine().runCreationStep();
        rb.addForce({4, 0, 0}, c.mode);
        fx.engine().service<PhysicsWorld>()->fixedStep(0.02f);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
    }
}

TEST_F(RigidbodyTest, AnImpulseOffCentreSpinsTheBodyUnlessItsRotationIsFrozen) {
    for (bool frozen : {false, true}) {
        SceneFixture fx;
        GameObject& o = addBox(fx.scene(), "Crate", {0, 5, 0}, {1, 1, 1});
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setFreezeRotation(frozen);
        fx.engine().runCreationStep();
        // The point is 0.5 to the side of the centre, so the impulse along z also gives a turn
        // about y. For a solid unit cube of mass 1 that is about 3 radians per second, or some 34
        // degrees in 0.2 s, well over the 5 asked for. The linear speed is 1 whether or not the
        // rotation is frozen.
        rb.addForceAtPosition({0, 0, 1}, {0.5f, 5, 0}, ForceMode::Impulse);
        fx.stepSeconds(0.2);
        EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-3f);
        if (frozen)
            EXPECT_NEAR(angleBetween(o.transform().rotation(), identityQuat()), 0.0f, 1e-3f);
        else
            EXPECT_GT(angleBetween(o.transform().rotation(), identityQuat()), 5.0f);
    }
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransformAndPushSimulatedOnes) {
    addFloor(scene());
    GameObject& pusher = addBox(scene(), "Pusher", {-2, 0.5f, 0}, {1, 1, 2});
    pusher.addComponent<Rigidbody>().setKinematic(true);
    GameObject& box = crate({0, 0.5f, 0});
    f.stepSeconds(1.0);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-6f); // no gravity on it
    // The pusher travels 60 * 0.05 = 3, which takes its leading face from x = -1.5 to 1.5. It
    // meets the crate's face at -0.5 after about 20 frames and should carry its centre to around
    // 2, so 0.8 leaves ample room.
    for (int i = 0; i < 60; ++i) {
        pusher.transform().translate({0.05f, 0, 0});
        f.step();
    }
    EXPECT_GT(box.transform().position().x, 0.8f);
}

TEST_F(RigidbodyTest, CollidersOnChildrenAreOneBodyAndSetRotationTurnsIt) {
    addFloor(scene());
    GameObject& cart = scene().createObject("Cart");
    cart.transform().setPosition({0, 2, 0});
    auto& rb = cart.addComponent<Rigidbody>();
    // addBox sets a world position, so y = 2 puts the children level with the cart rather than 2
    // above it. Each is 0.5 high, hence the resting height of 0.25.
    addBox(scene(), "Left", {-1, 2, 0}, {0.5f, 0.5f, 0.5f}, false, &cart);
    addBox(scene(), "Right", {1, 2, 0}, {0.5f, 0.5f, 0.5f}, false, &cart);
    f.stepSeconds(2.0);
    // It rests on both wheels, the two children at the same height.
    EXPECT_NEAR(cart.transform().position().y, 0.25f, 0.05f);
    auto hit = f.engine().service<PhysicsWorld>()->raycast({1, 5, 0}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Right");
    // The hit names the child's collider but the parent's body, which is how a caller gets from a
    // part to the thing that moves.
    EXPECT_EQ(hit->rigidbody, &rb);
    rb.setRotation(fromEuler(0, 90, 0));
    // There is no step in between: the transform must show the new rotation as soon as setRotation
    // returns.
    EXPECT_NEAR(angleBetween(cart.transform().rotation(), fromEuler(0, 90, 0)), 0.0f, 0.01f);
}

} // namespace
} // namespace sneak::testing
