#include "tests/engine/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace sneak::testing {
namespace {

class CharacterControllerTest : public ::testing::Test {
protected:
    SceneFixture f;
    Scene& scene() { return f.scene(); }

    /// A controller on the floor with a driver; settled on the ground after a few steps.
    GameObject& player(Vec3 feet = {0, 0, 0}) {
        GameObject& p = addController(scene(), feet);
        p.addComponent<ControllerDriver>();
        p.addComponent<ReportLog>();
        return p;
    }
    CharacterController& cc(GameObject& p) { return *p.getComponent<CharacterController>(); }
    ControllerDriver& driver(GameObject& p) { return *p.getComponent<ControllerDriver>(); }
};

TEST_F(CharacterControllerTest, StandingOnTheFloorIsGroundedAndKeepsTheSkinWidth) {
    addFloor(scene());
    GameObject& p = player();
    f.stepSeconds(0.5);
    EXPECT_TRUE(cc(p).isGrounded());
    EXPECT_EQ(cc(p).collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(p.transform().position().y, 1.0f + cc(p).skinWidth(), 0.01f);
}

TEST_F(CharacterControllerTest, WalkingIntoAWallSlidesAlongItAndReportsSides) {
    addFloor(scene());
    addBox(scene(), "Wall", {0, 1.5f, 3}, {20, 3, 1}); // its face at z = 2.5
    GameObject& p = player();
    f.stepSeconds(0.2);
    // Into the wall at 45 degrees: the wall takes the z part, the x part slides on.
    driver(p).velocity = {2, 0, 2};
    f.stepSeconds(3.0);
    Vec3 pos = p.transform().position();
    EXPECT_NEAR(pos.z, 2.5f - 0.5f - cc(p).skinWidth(), 0.02f);
    EXPECT_GT(pos.x, 4.0f);
    EXPECT_TRUE(hasAny(driver(p).lastFlags, CollisionFlags::Sides));
    EXPECT_TRUE(hasAny(driver(p).lastFlags, CollisionFlags::Below));
    EXPECT_GE(p.getComponent<ReportLog>()->count("hit Wall"), 1);
    // The velocity is that of the slide: along x only.
    EXPECT_NEAR(cc(p).velocity().z, 0.0f, 0.05f);
    EXPECT_NEAR(cc(p).velocity().x, 2.0f, 0.1f);
}

TEST_F(CharacterControllerTest, WalkingOffALedgeStopsBeingGrounded) {
    addBox(scene(), "Ledge", {0, -0.5f, 0}, {4, 1, 4}); // ends at x = 2
    GameObject& p = player();
    f.stepSeconds(0.2);
    ASSERT_TRUE(cc(p).isGrounded());
    driver(p).velocity = {3, 0, 0};
    bool fell = f.stepUntil([&] { return !cc(p).isGrounded(); }, 120);
    ASSERT_TRUE(fell);
    // It left the ground once the capsule's bottom was past the edge.
    EXPECT_GT(p.transform().position().x, 2.0f);
    f.stepSeconds(0.5);
    EXPECT_FALSE(cc(p).isGrounded());
    EXPECT_LT(p.transform().position().y, 0.5f);
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToTheStepOffsetOnly) {
    struct Case {
        float step;
        bool climbed;
    };
    for (Case c : {Case{0.25f, true}, Case{0.5f, false}}) {
        SceneFixture fx;
        addFloor(fx.scene());
        addBox(fx.scene(), "Step", {0, c.step / 2, 4}, {10, c.step, 4}); // from z = 2 on
        GameObject& p = addController(fx.scene(), {0, 0, 0});
        auto& d = p.addComponent<ControllerDriver>();
        fx.stepSeconds(0.2);
        d.velocity = {0, 0, 2};
        fx.stepSeconds(3.0);
        const Vec3 pos = p.transform().position();
        const auto& controller = *p.getComponent<CharacterController>();
        if (c.climbed) {
            EXPECT_GT(pos.z, 3.0f) << "step " << c.step;
            EXPECT_NEAR(pos.y, c.step + 1.0f + controller.skinWidth(), 0.02f) << "step " << c.step;
            EXPECT_TRUE(controller.isGrounded());
        } else {
            EXPECT_LT(pos.z, 2.0f - 0.5f) << "step " << c.step;
            EXPECT_NEAR(pos.y, 1.0f + controller.skinWidth(), 0.02f) << "step " << c.step;
            EXPECT_TRUE(hasAny(d.lastFlags, CollisionFlags::Sides));
        }
    }
}

TEST_F(CharacterControllerTest, WalksUpSlopesWithinTheSlopeLimitOnly) {
    struct Case {
        float degrees;
        bool climbed;
    };
    for (Case c : {Case{30.0f, true}, Case{60.0f, false}}) {
        SceneFixture fx;
        addFloor(fx.scene());
        // A ramp rising along +z from z = 2.
        GameObject& ramp = addBox(fx.scene(), "Ramp", {0, 0, 0}, {10, 0.2f, 8});
        ramp.transform().setRotation(fromEuler(-c.degrees, 0, 0));
        Vec3 up = ramp.transform().up(), fwd = ramp.transform().forward();
        ramp.transform().setPosition(Vec3(0, 0, 2) + fwd * 4.0f - up * 0.1f);
        GameObject& p = addController(fx.scene(), {0, 0, 0});
        auto& d = p.addComponent<ControllerDriver>();
        fx.stepSeconds(0.2);
        d.velocity = {0, 0, 2};
        fx.stepSeconds(3.0);
        const float y = p.transform().position().y;
        if (c.climbed)
            EXPECT_GT(y, 2.0f) << c.degrees << " degrees";
        else
            EXPECT_LT(y, 1.0f + 0.3f + 0.1f) << c.degrees << " degrees";
    }
}

TEST_F(CharacterControllerTest, HitReportsArriveDuringTheMoveWithThePreviousFlags) {
    addFloor(scene());
    addBox(scene(), "Crate", {0, 0.5f, 1.6f}, {1, 1, 1});
    GameObject& p = player();
    f.stepSeconds(0.2);
    auto& log = *p.getComponent<ReportLog>();
    log.events.clear();
    log.flagsSeenInHits.clear();
    driver(p).velocity = {0, 0, 3};
    ASSERT_TRUE(f.stepUntil([&] { return log.count("hit Crate") >= 2; }, 120));
    // The move that first touched the crate reports it while the flags still read the previous
    // move's (the floor only); the next touching move sees the side contact.
    std::vector<CollisionFlags> seen;
    for (size_t i = 0; i < log.events.size(); ++i)
        if (log.events[i] == "hit Crate") seen.push_back(log.flagsSeenInHits[i]);
    EXPECT_EQ(seen[0], CollisionFlags::Below);
    EXPECT_EQ(seen[1], CollisionFlags::Below | CollisionFlags::Sides);
    // Every move on the floor touches it, and reports it once.
    EXPECT_EQ(log.count("hit Floor"),
              log.count("hit Crate") + static_cast<int>(log.events.size()) - 2 * log.count("hit Crate"));
}

TEST_F(CharacterControllerTest, APenetratingColliderPushesTheCapsuleOut) {
    addFloor(scene());
    GameObject& p = player();
    f.stepSeconds(0.2);
    // A door swings shut into the player's capsule.
    addBox(scene(), "Door", {0.7f, 1, 0}, {0.2f, 2, 2});
    f.stepSeconds(0.1);
    const float x = p.transform().position().x;
    EXPECT_LT(x, 0.7f - 0.1f - 0.5f + 1e-3f);
    EXPECT_TRUE(cc(p).isGrounded());
}

} // namespace
} // namespace sneak::testing
