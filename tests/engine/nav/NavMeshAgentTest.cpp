#include "tests/engine/nav/NavTestScene.h"

#include "engine/core/Behaviour.h"
#include "engine/physics/CharacterController.h"

namespace sneak::testing {
namespace {

class NavMeshAgentTest : public ::testing::Test {
protected:
    const CacheFolder cache;
    SceneFixture f{{}, navOptions(cache.path())};
    NavMeshAgent& load(const std::string& agentSettings = "", float x = 0, float z = -6) {
        EXPECT_TRUE(f.loadJson(roomWithWall(agent(x, z, agentSettings))));
        return *f.find("Agent")->getComponent<NavMeshAgent>();
    }
};

TEST_F(NavMeshAgentTest, WalksAroundTheWallAndStopsWithinTheStoppingDistance) {
    NavMeshAgent& a = load(R"(, "speed": 3.5, "stoppingDistance": 1.0)");
    const Vec3 goal(0, 0, 6);
    ASSERT_TRUE(a.setDestination(goal));
    f.step();
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 14.0f); // around the wall, not through it
    float lowestAbsZ = 100.0f, widest = 0.0f;
    bool arrived = f.stepUntil(
        [&] {
            Vec3 p = a.transform().position();
            if (std::fabs(p.z) < 0.5f) widest = std::max(widest, std::fabs(p.x));
            lowestAbsZ = std::min(lowestAbsZ, std::fabs(p.z));
            return glm::length(a.velocity()) < 1e-3f && a.remainingDistance() <= 1.0f + 0.05f;
        },
        60 * 20);
    ASSERT_TRUE(arrived);
    const Vec3 p = a.transform().position();
    EXPECT_LE(glm::length(p - goal), 1.0f + 0.05f);
    EXPECT_GE(glm::length(p - goal), 0.5f); // it stopped short, as asked
    EXPECT_GT(widest, 7.0f);                // it crossed z = 0 past the end of the wall
    EXPECT_NEAR(p.y, 0.0f, 0.15f);
}

TEST_F(NavMeshAgentTest, AnUnreachableDestinationIsKeptAndTheNearestPointReached) {
    NavMeshAgent& a = load();
    // The middle of the wall's top is not on the mesh: the agent goes to the closest floor point.
    const Vec3 target(0, 3.0f, 0);
    ASSERT_TRUE(a.setDestination(target));
    f.stepSeconds(8.0);
    EXPECT_EQ(a.destination(), target);
    const Vec3 p = a.transform().position();
    EXPECT_NEAR(p.x, 0.0f, 0.6f);
    EXPECT_LT(p.z, -0.2f);
    EXPECT_GT(p.z, -1.5f);
    EXPECT_NEAR(glm::length(a.velocity()), 0.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, SpeedChangesTakeEffectAtOnceAndTheAgentFacesItsMotion) {
    NavMeshAgent& a = load(R"(, "speed": 4, "acceleration": 20, "angularSpeed": 720)", -8, -6);
    a.setDestination({8, 0, -6});
    f.stepSeconds(1.0);
    EXPECT_NEAR(glm::length(a.velocity()), 4.0f, 0.05f);
    // Walking along +x: facing +x is a yaw of 90 degrees.
    EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 2.0f);
    a.setSpeed(2.0f);
    f.step();
    EXPECT_LE(glm::length(a.velocity()), 2.0f + 1e-4f);
    EXPECT_NEAR(glm::length(a.velocity()), 2.0f, 0.05f);
}

TEST_F(NavMeshAgentTest, AMovingDestinationIsFollowed) {
    NavMeshAgent& a = load(R"(, "speed": 3)", -8, -6);
    // The destination walks along the far side; the agent keeps up with it.
    Vec3 target(-8, 0, 6);
    for (int frame = 0; frame < 60 * 12; ++frame) {
        target.x = std::min(8.0f, target.x + 1.0f / 60.0f);
        a.setDestination(target);
        f.step();
    }
    EXPECT_LT(glm::length(a.transform().position() - target), 0.5f);
}

/// Walks the player's controller about the room, turning now and then.
class Wanderer : public Behaviour {
public:
    float heading = 30.0f;
    float sinceTurn = 0.0f;
    float fall = 0.0f;
    void fixedUpdate() override {
        auto* cc = getComponent<CharacterController>();
        float dt = time().deltaTime;
        sinceTurn += dt;
        if (sinceTurn > 2.7f || hasAny(cc->collisionFlags(), CollisionFlags::Sides)) {
            heading += 137.0f;
            sinceTurn = 0.0f;
        }
        fall = cc->isGrounded() ? 1.0f : fall + 9.81f * dt;
        Vec3 d = fromEuler(0, heading, 0) * Vec3(0, 0, 4.0f * dt);
        d.y = -fall * dt;
        cc->move(d);
    }
};

/// Chases the object named "Player" like the neighbour does, every frame.
class Chaser : public Behaviour {
public:
    void update() override {
        if (GameObject* p = scene().find("Player"))
            getComponent<NavMeshAgent>()->setDestination(p->transform().position());
    }
};

TEST_F(NavMeshAgentTest, TenMinutesOfAChaseStayOnTheFloorWithoutNaN) {
    // The room closed by four outer walls.
    const std::string walls =
        box("north", 0, 1.5f, 10.2f, 20.8f, 3, 0.4f) + ", " + box("south", 0, 1.5f, -10.2f, 20.8f, 3, 0.4f) + ", " +
        box("east", 10.2f, 1.5f, 0, 0.4f, 3, 20.8f) + ", " + box("west", -10.2f, 1.5f, 0, 0.4f, 3, 20.8f);
    // The agent stops farther off than the two radii together, so it cannot pin the player in a
    // corner (which would make the run depend on the order colliders are handed out).
    ASSERT_TRUE(f.loadJson(roomWithWall(agent(0, -6, R"(, "speed": 3.5, "stoppingDistance": 1.5)") + ", " + walls)));
    NavMeshAgent& a = *f.find("Agent")->getComponent<NavMeshAgent>();
    GameObject& player = f.scene().createObject("Player");
    player.transform().setPosition({3, 1.1f, 5});
    player.addComponent<CharacterController>();
    player.addComponent<Wanderer>();
    a.gameObject().addComponent<Chaser>();
    float chased = 0.0f, wandered = 0.0f;
    Vec3 lastAgent = a.transform().position(), lastPlayer = player.transform().position();
    for (int frame = 0; frame < 36000; ++frame) {
        f.step();
        if (frame % 60) continue;
        const Vec3 pp = player.transform().position();
        const Vec3 ap = a.transform().position();
        chased += glm::length(ap - lastAgent);
        wandered += glm::length(pp - lastPlayer);
        lastAgent = ap;
        lastPlayer = pp;
        ASSERT_TRUE(isFinite(pp) && isFinite(ap) && isFinite(a.velocity())) << "frame " << frame;
        ASSERT_GT(pp.y, 0.9f) << "the player fell through the floor at frame " << frame;
        ASSERT_NEAR(ap.y, 0.0f, 0.2f) << "the agent left the floor at frame " << frame;
        ASSERT_LT(std::max(std::fabs(pp.x), std::fabs(pp.z)), 10.0f) << "the player left the room at frame " << frame;
    }
    EXPECT_GT(f.engine().time().time, 599.0);
    // Both kept moving the whole time: the player wanders, the agent runs after him.
    EXPECT_GT(wandered, 1000.0f);
    EXPECT_GT(chased, 1000.0f);
}

} // namespace
} // namespace sneak::testing
