/*
 * Steps small physics scenes and checks who is told that something entered or left a trigger
 * volume. Boxes built with a true flag are triggers, and a ReportLog on an object keeps lines such
 * as "enter Home" that the tests count. Moves made through a transform are picked up by stepping
 * the scene, so a step has to come between a move and the count that depends on it.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace sneak::testing {
namespace {

class TriggerTest : public ::testing::Test {
protected:
    SceneFixture f;
    Scene& scene() { return f.scene(); }

    // Puts the ReportLog on the walker itself, so a test fetches it with getComponent instead of
    // adding a second one. A zero velocity gives a controller that just stands where it is placed.
    GameObject& walker(Vec3 feet, Vec3 velocity) {
        GameObject& p = addController(scene(), feet);
        p.addComponent<ControllerDriver>().velocity = velocity;
        p.addComponent<ReportLog>();
        return p;
    }
};

TEST_F(TriggerTest, AControllerWalkingThroughReportsEnterOnceAndLeaveOnceToBothSides) {
    addFloor(scene());
    GameObject& home = addBox(scene(), "Home", {0, 1, 3}, {2, 2, 1}, true);
    auto& homeLog = home.addComponent<ReportLog>();
    GameObject& p = walker({0, 0, 0}, {0, 0, 3});
    auto& playerLog = *p.getComponent<ReportLog>();

    // Stops at the first step that logs the entry, or gives up after 120, so the checks below see
    // the moment of entering.
    bool inside = f.stepUntil([&] { return playerLog.count("enter Home") > 0; }, 120);
    ASSERT_TRUE(inside);
    EXPECT_EQ(homeLog.count("enter Player"), 1);
    // Three more seconds at 3 units a second carry the walker about 9 units on, well beyond the
    // volume centred at z = 3. Counts still at one show that the many steps spent inside did not
    // repeat the entry.
    f.stepSeconds(3.0);
    EXPECT_EQ(playerLog.count("enter Home"), 1);
    EXPECT_EQ(playerLog.count("exit Home"), 1);
    EXPECT_EQ(homeLog.count("enter Player"), 1);
    EXPECT_EQ(homeLog.count("exit Player"), 1);
    // The trigger blocked nothing.
    EXPECT_GT(p.transform().position().z, 6.0f);
}

TEST_F(TriggerTest, DestroyingOrHidingATriggerWithSomeoneInsideReportsLeave) {
    addFloor(scene());
    GameObject& loot = addBox(scene(), "MoneyLoot", {0, 1, 0}, {2, 2, 2}, true);
    GameObject& car = addBox(scene(), "Car", {0, 1, 0}, {3, 2, 3}, true);
    GameObject& p = walker({0, 0, 0}, {0, 0, 0});
    auto& log = *p.getComponent<ReportLog>();
    f.stepSeconds(0.1);
    ASSERT_EQ(log.count("enter MoneyLoot"), 1);
    ASSERT_EQ(log.count("enter Car"), 1);

    f.engine().destroy(&loot);
    // The leave for a destroyed trigger is looked for after a step, while hiding the car below has
    // to report its leave within setActive itself, with no step in between.
    f.step();
    EXPECT_EQ(log.count("exit MoneyLoot"), 1);
    car.setActive(false);
    EXPECT_EQ(log.count("exit Car"), 1);
    // Further steps must not report either leave a second time.
    f.stepSeconds(0.5);
    EXPECT_EQ(log.count("exit MoneyLoot"), 1);
    EXPECT_EQ(log.count("exit Car"), 1);
    // Shown again, the car's volume reports a new entry.
    car.setActive(true);
    // The log is never cleared, so the first entry and this new one add up to 2.
    f.stepSeconds(0.1);
    EXPECT_EQ(log.count("enter Car"), 2);
}

TEST_F(TriggerTest, StaticCollidersNeverReportButMoversDo) {
    GameObject& zone = addBox(scene(), "Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.addComponent<ReportLog>();
    GameObject& wall = addBox(scene(), "Wall", {5, 0, 0}, {1, 1, 1});
    GameObject& agent = addBox(scene(), "Agent", {-5, 0, 0}, {1, 1, 1});
    f.step();
    // Only the agent is marked. The wall is moved in the same way below, so the mark is what
    // separates the two results.
    f.engine().service<PhysicsWorld>()->setMover(agent, true);
    // A plain static box moved into the zone: no report. A marked mover: reports.
    wall.transform().setPosition({0.5f, 0, 0});
    agent.transform().setPosition({-0.5f, 0, 0});
    f.stepSeconds(0.1);
    EXPECT_EQ(zoneLog.count("enter Wall"), 0);
    EXPECT_EQ(zoneLog.count("enter Agent"), 1);
}

TEST_F(TriggerTest, ATriggerOnAChildReportsToTheChildsObject) {
    addFloor(scene());
    GameObject& doorRoot = scene().createObject("DoorRoot");
    auto& rootLog = doorRoot.addComponent<ReportLog>();
    // The volume hangs under DoorRoot, and both objects carry a log, which shows which of the two
    // gets the report. The root's log must stay empty: reports do not climb to the parent.
    GameObject& volume = addBox(scene(), "DoorVolume", {0, 1, 3}, {2, 2, 2}, true, &doorRoot);
    auto& volumeLog = volume.addComponent<ReportLog>();
    GameObject& crate = addBox(scene(), "Crate", {0, 3, 3}, {0.5f, 0.5f, 0.5f});
    crate.addComponent<Rigidbody>();
    f.stepSeconds(1.5);
    EXPECT_EQ(volumeLog.count("enter Crate"), 1);
    EXPECT_TRUE(rootLog.events.empty());
    // The falling crate passes into the volume and comes to rest inside it: no leave.
    EXPECT_EQ(volumeLog.count("exit Crate"), 0);
}

/// Hears only leaving; its entering is the default, which does nothing.
class LeaveCounter : public Behaviour {
public:
    int left = 0;
    void onTriggerExit(Collider&) override { ++left; }
};

/// Listens to nothing.
class Deaf : public Behaviour {};

TEST_F(TriggerTest, PairsReachEveryListenerEvenOneThatHearsOnlyLeavingAndPartnersThatListenToNothing) {
    PhysicsWorld& physics = *f.engine().service<PhysicsWorld>();
    GameObject& a = addBox(scene(), "A", {-3, 0, 0}, {1, 1, 1}, true);
    GameObject& b = addBox(scene(), "B", {3, 0, 0}, {1, 1, 1}, true);
    GameObject& c = addBox(scene(), "C", {0, 0, 3}, {1, 1, 1}, true);
    auto& counter = a.addComponent<LeaveCounter>();
    b.addComponent<Deaf>();
    c.addComponent<Deaf>();
    f.step();
    // A and B are moved by their transforms, and an unmarked box moved that way reports nothing,
    // as the wall in the test above shows.
    for (GameObject* o : {&a, &b, &c}) physics.setMover(*o, true);
    // A crosses B twice; then B, which listens to nothing, crosses C and A crosses B again.
    for (int pass = 0; pass < 2; ++pass) {
        a.transform().setPosition({3, 0, 0});
        // Without a step at each end the two moves would cancel out, and the overlap would never
        // be seen.
        f.step();
        a.transform().setPosition({-3, 0, 0});
        f.step();
    }
    EXPECT_EQ(counter.left, 2);
    // B moves onto C and back. Neither listens, so A's counter must stay at 2, and the silent pair
    // must not upset the A and B pair that follows: one more crossing gives 3.
    b.transform().setPosition({0, 0, 3});
    f.step();
    b.transform().setPosition({3, 0, 0});
    f.step();
    a.transform().setPosition({3, 0, 0});
    f.step();
    a.transform().setPosition({-3, 0, 0});
    f.step();
    EXPECT_EQ(counter.left, 3);
}

} // namespace
} // namespace sneak::testing
