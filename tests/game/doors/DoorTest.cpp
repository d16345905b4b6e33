/*
 * Runs doors in a small scene, frame by frame, and checks where they hang, how far they swing and
 * when a move ends. makeDoor places and configures a door, and after one step its hinge is in
 * place. From then on the tests ask for moves through the starter object that the fixture holds:
 * its update turns a request into a sequence, and Door::Running tells when that sequence has
 * ended. So a door is stepped once before its hinge or yaw is looked at, and a request takes
 * effect no earlier than the next frame.
 */
#include "game/doors/Door.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/doors/DoorTypes.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

/// Starts door moves from its update, as the aim detection does: only while the door is still.
class MoveStarter : public Behaviour {
public:
    Ref<Door> door;
    // Moves still to be started. The tests set it, and update takes one off for each sequence it
    // starts.
    int requests = 0;
    void update() override {
        // Waiting for Running to clear keeps two moves from overlapping. While no door is set, the
        // request simply stays pending.
        if (requests > 0 && door && !door->Running) {
            --requests;
            // The sequence runs on this behaviour, not on the door, so destroying the starter cuts
            // a move short while the door lives on.
            startSequence(door->Move());
        }
    }
};

Quat yaw(float degrees) { return fromEuler(0.0f, degrees, 0.0f); }

::testing::AssertionResult sameRotation(Quat actual, Quat expected, float tolerance = 1e-5f) {
    // Compares component by component, so q and -q count as different although they describe the
    // same rotation. An expected value has to be built with the sign that the door's own
    // arithmetic gives.
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "rotation (" << actual.x << ", " << actual.y << ", " << actual.z
                                                 << ", " << actual.w << ") is not (" << expected.x << ", " << expected.y
                                                 << ", " << expected.z << ", " << expected.w << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult samePoint(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    // The tolerance bounds the straight-line distance, not the error on each axis.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

struct DoorTest : ::testing::Test {
    SceneFixture fx{sneak::testing::registerDoorTypes};
    // Points at a component that the scene owns. A test that loads another scene or destroys the
    // starter's object has to set it again before calling moveToEnd.
    MoveStarter* starter = nullptr;

    DoorTest() { starter = &fx.scene().createObject("starter").addComponent<MoveStarter>(); }

    // Sets the pose before the component is added and runs configure before any frame has passed,
    // so the door's first step finds its final fields. The hinge is worked out from these values,
    // so changes made after that step come too late for it.
    Door& makeDoor(Vec3 position, Quat rotation, Vec3 scale, const std::function<void(Door&)>& configure = {}) {
        GameObject& object = fx.scene().createObject("door");
        object.transform().setPosition(position);
        object.transform().setRotation(rotation);
        object.transform().setLocalScale(scale);
        Door& door = object.addComponent<Door>();
        if (configure) configure(door);
        // The starter drives one door at a time, the one made last.
        starter->door.reset(&door);
        return door;
    }

    /// Requests one move and runs frames until it has ended. False when it never ends.
    bool moveToEnd(Door& door) {
        starter->requests = 1;
        // This step lets the starter consume the request and set the door running. Without it
        // Running would still be false and stepUntil would succeed at once, before anything had
        // moved.
        fx.step();
        return fx.stepUntil([&] { return !door.Running; }, 600);
    }

    /// The transform a move turns: the made hinge, or the door itself.
    Transform& turned(Door& door) { return door.hinge() ? door.hinge()->transform() : door.transform(); }
};

} // namespace

TEST_F(DoorTest, DefaultDoorHangsOnAHingeAtItsLeftEndAndSwingsOpenInAThirdOfASecond) {
    // Frames of 1/8 s: the move's passes reach 0.125, 0.25 and 0.375 s.
    fx.frameTime = 0.125f;
    // The door is 2 wide along x and centred on the origin, so its left end, and with it the
    // hinge, lies at 0 - 2/2 = -1.
    Door& door = makeDoor(vec3::zero, identityQuat(), Vec3(2.0f, 1.0f, 0.1f));
    fx.step();
    EXPECT_EQ(door.gameObject().tag(), "Door");
    ASSERT_NE(door.hinge(), nullptr);
    EXPECT_EQ(door.hinge()->name(), "hinge");
    EXPECT_TRUE(samePoint(door.hinge()->transform().position(), Vec3(-1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(door.transform().parent(), &door.hinge()->transform());
    // Hanging the door under the hinge changes its parent but must not shift it in the world.
    EXPECT_TRUE(samePoint(door.transform().position(), vec3::zero));
    EXPECT_TRUE(sameRotation(door.hinge()->transform().rotation(), yaw(0.0f)));

    starter->requests = 1;
    fx.step(); // first pass: 0.125 s
    EXPECT_TRUE(door.Running);
    fx.step(); // 0.25 s: still on the way
    EXPECT_FALSE(sameRotation(door.hinge()->transform().rotation(), yaw(-90.0f), 1e-3f));
    fx.step(); // 0.375 s: past 1/3 s, so exactly open
    EXPECT_TRUE(sameRotation(door.hinge()->transform().rotation(), yaw(-90.0f)));
    // Reaching the open yaw and ending the move are two passes: Running is still set in the frame
    // that arrives and clears in the next one.
    EXPECT_TRUE(door.Running);
    // The door turned with its hinge: its middle swung from +x of the hinge to +z.
    EXPECT_TRUE(samePoint(door.transform().position(), Vec3(-1.0f, 0.0f, 1.0f)));
    fx.step();
    EXPECT_FALSE(door.Running);

    // The second move goes the other way, from -90 back to 0.
    ASSERT_TRUE(moveToEnd(door));
    EXPECT_TRUE(sameRotation(door.hinge()->transform().rotation(), yaw(0.0f)));
    EXPECT_TRUE(samePoint(door.transform().position(), vec3::zero));
}

TEST_F(DoorTest, RightSwingFromSceneDataTurnsBetweenMinusInitialAngleAndTheOpenYaw) {
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
        {"id": "door", "name": "door", "transform": {"scale": [2, 1, 0.1]},
         "components": [{"type": "Door", "RotationSide": 1, "RotationAngle": 90, "InitialAngle": 10}]}]})"));
    // The fixture's constructor made its starter before this load, so a new one is added to the
    // scene now loaded. The door comes from JSON, not from makeDoor, so it is connected by hand.
    starter = &fx.scene().createObject("starter").addComponent<MoveStarter>();
    Door* door = fx.find("door")->getComponent<Door>();
    starter->door.reset(door);
    fx.step();
    // The closed yaw is the negated InitialAngle, -10. Swinging right adds RotationAngle, which
    // gives -10 + 90 = 80 for the open yaw.
    EXPECT_TRUE(sameRotation(turned(*door).rotation(), yaw(-10.0f)));
    ASSERT_TRUE(moveToEnd(*door));
    EXPECT_TRUE(sameRotation(turned(*door).rotation(), yaw(80.0f)));
    ASSERT_TRUE(moveToEnd(*door));
    EXPECT_TRUE(sameRotation(turned(*door).rotation(), yaw(-10.0f)));
}

TEST_F(DoorTest, HingeSitsAtTheEndOfTheDoorsWiderHorizontalSide) {
    struct Row {
        const char* what;
        Vec3 position;
        float yawDegrees;
        Vec3 scale;
        HingeSideType side;
        Vec3 hinge;
    };
    const Row rows[] = {
        // wide along x, right end
        {"x right", vec3::zero, 0.0f, {2, 1, 0.1f}, HingeSideType::Right, {1, 0, 0}},
        // wide along x, turned a quarter: its left end lies towards +z
        {"x turned", {3, 2, 5}, 90.0f, {2, 1, 0.1f}, HingeSideType::Left, {3, 2, 6}},
        // equal scales take the z case (the x case would give (-0.5, 0, 0))
        {"equal", vec3::zero, 0.0f, {1, 1, 1}, HingeSideType::Left, {0, 0, 0.5f}},
        // wide along z, right end
        {"z right", vec3::zero, 0.0f, {0.1f, 1, 2}, HingeSideType::Right, {0, 0, -1}},
    };
    // The doors pile up in one scene, which does no harm because no move is requested and each
    // check goes through the door just made.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The hinge lies half the wider scale away from the middle, along the door's own axis. In
        // the turned row the left end is local -x by 1, which a quarter turn carries to +z, so (3,
        // 2, 5) becomes (3, 2, 6).
        Door& door =
            makeDoor(row.position, yaw(row.yawDegrees), row.scale, [&](Door& d) { d.HingePosition = row.side; });
        fx.step();
        ASSERT_NE(door.hinge(), nullptr);
        EXPECT_TRUE(samePoint(door.hinge()->transform().position(), row.hinge, 1e-4f));
        // The door keeps its world pose when it is hung on the hinge.
        EXPECT_TRUE(samePoint(door.transform().position(), row.position, 1e-4f));
        EXPECT_TRUE(sameRotation(door.transform().rotation(), yaw(row.yawDegrees), 1e-4f));
    }
}

TEST_F(DoorTest, CorrectlyPositionedDoorSwingsAboutItsOwnPivot) {
    // The pitch of 10 degrees shows whether a move keeps the rest of the starting rotation or
    // overwrites it with a plain yaw.
    Quat start = fromEuler(10.0f, 30.0f, 0.0f);
    Door& door = makeDoor(Vec3(2, 0, 3), start, Vec3(2, 1, 0.1f), [](Door& d) {
        d.HingeType = HingeKind::CorrectlyPositioned;
        d.InitialAngle = 20.0f;
        d.VisualizeHinge = true;
    });
    fx.step();
    // This kind makes no hinge object, and so no cube either, even though VisualizeHinge is set.
    EXPECT_EQ(door.hinge(), nullptr);
    EXPECT_EQ(fx.find("hinge"), nullptr);
    EXPECT_EQ(fx.find("Cube"), nullptr);
    // It does not stand at its closed yaw, so the first move heads for the open one.
    ASSERT_TRUE(moveToEnd(door));
    // The open yaw is -20 - 90 = -110. It is multiplied in front of the starting rotation, so the
    // turn is about the world's y axis and the tilt survives.
    EXPECT_TRUE(sameRotation(door.transform().rotation(), yaw(-110.0f) * start));
    ASSERT_TRUE(moveToEnd(door));
    // Closing ends at the InitialAngle yaw of -20, not at the pose the door was placed in.
    EXPECT_TRUE(sameRotation(door.transform().rotation(), yaw(-20.0f) * start));
    EXPECT_TRUE(samePoint(door.transform().position(), Vec3(2, 0, 3)));
}

TEST_F(DoorTest, ShippedHingedDoorHangsOnItsLeftEdge) {
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
        {"template": "HingedDoor", "id": "door", "name": "Bedroom", "transform": {"position": [3, 1.05, 2]}}]})"));
    fx.step();
    Door* door = fx.find("Bedroom")->getComponent<Door>();
    ASSERT_NE(door->hinge(), nullptr);
    // The hinge is 0.45 to the left of x = 3, half of a door 0.9 wide.
    EXPECT_TRUE(samePoint(door->hinge()->transform().position(), Vec3(2.55f, 1.05f, 2.0f)));
}

TEST_F(DoorTest, VisualizedHingeGetsACubeInTheHingeColour) {
    makeDoor(vec3::zero, identityQuat(), Vec3(2, 1, 0.1f), [](Door& d) { d.VisualizeHinge = true; });
    fx.step();
    GameObject* cube = fx.find("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(samePoint(cube->transform().position(), Vec3(-1, 0, 0)));
    // Without a parent the cube does not turn with the hinge, so it keeps marking the spot.
    EXPECT_EQ(cube->transform().parent(), nullptr);
    EXPECT_EQ(cube->transform().localScale(), Vec3(0.25f));
    auto* mesh = cube->getComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->settings.color, (Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));
}

TEST_F(DoorTest, DoorLimitedToTwoMovesOpensClosesAndThenStays) {
    // Opening and closing count as one move each, so a limit of 2 allows one full round.
    Door& door = makeDoor(vec3::zero, identityQuat(), Vec3(2, 1, 0.1f), [](Door& d) { d.TimesMoveable = 2; });
    fx.step();
    ASSERT_TRUE(moveToEnd(door));
    EXPECT_TRUE(sameRotation(turned(door).rotation(), yaw(-90.0f)));
    ASSERT_TRUE(moveToEnd(door));
    EXPECT_TRUE(sameRotation(turned(door).rotation(), yaw(0.0f)));
    EXPECT_EQ(door.timesMoved(), 2);

    // The third request sets and clears Running in its first pass and moves nothing.
    starter->requests = 1;
    fx.step();
    // Proves that the starter did hand the request over, so the stillness below is the door's
    // refusal and not a request left waiting.
    EXPECT_EQ(starter->requests, 0);
    EXPECT_FALSE(door.Running);
    // 30 frames of 1/60 s are half a second, longer than the third of a second a swing takes.
    fx.step(30);
    EXPECT_TRUE(sameRotation(turned(door).rotation(), yaw(0.0f)));
    EXPECT_EQ(door.timesMoved(), 2);
}

TEST_F(DoorTest, EasingCurveIsSymmetricAndFlatAtBothEnds) {
    EXPECT_FLOAT_EQ(easeInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(easeInOut(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(easeInOut(1.0f), 1.0f);
    // The value of 3t² - 2t³ at a quarter: 3 × 0.0625 - 2 × 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(easeInOut(0.25f), 0.15625f);
}

TEST_F(DoorTest, SceneDoorWithSpeedZeroFailsToLoadNamingTheDoor) {
    LoadResult r = fx.engine().loadSceneFromJson(R"({"objects": [
        {"id": "front", "name": "FrontDoor", "components": [{"type": "Door", "Speed": 0}]}]})",
                                                 "Test");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("FrontDoor"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("Speed"), std::string::npos) << r.message();
}

TEST_F(DoorTest, DoorMadeInCodeWithSpeedZeroMovesAtTheDefaultSpeedAndWarnsOnce) {
    Door& door = makeDoor(vec3::zero, identityQuat(), Vec3(2, 1, 0.1f), [](Door& d) { d.Speed = 0.0f; });
    fx.step();
    // The wait below also asks for requests == 0, because Running is still false until the
    // starter's update has taken the request.
    starter->requests = 1;
    // One move at the default speed lasts 1/3 s: done within 22 frames of 1/60 s.
    EXPECT_TRUE(fx.stepUntil([&] { return starter->requests == 0 && !door.Running; }, 23));
    EXPECT_TRUE(sameRotation(turned(door).rotation(), yaw(-90.0f)));
    ASSERT_TRUE(moveToEnd(door));
    // Two moves have run by now, so a warning given per move would be counted twice.
    EXPECT_EQ(fx.log().countContaining("Speed 0 is not greater than 0"), 1);
}

TEST_F(DoorTest, DoorStaysMovableWhenItsMoveIsCutShort) {
    Door& door = makeDoor(vec3::zero, identityQuat(), Vec3(2, 1, 0.1f));
    fx.step();
    starter->requests = 1;
    // Five frames of 1/60 s are about 0.08 s, a quarter of the swing's time.
    fx.step(5);
    ASSERT_TRUE(door.Running);
    // The behaviour that started the move goes away mid-swing, and its sequence with it.
    fx.engine().destroy(&starter->gameObject());
    fx.step();
    // Running has to clear even though the sequence never reached its end. Were it left set, no
    // starter would ever begin another move on this door.
    EXPECT_FALSE(door.Running);

    starter = &fx.scene().createObject("starter2").addComponent<MoveStarter>();
    starter->door.reset(&door);
    ASSERT_TRUE(moveToEnd(door));
    // From its place partway the door goes on to the open yaw.
    EXPECT_TRUE(sameRotation(turned(door).rotation(), yaw(-90.0f)));
}

TEST_F(DoorTest, DoorDestroyedMidMoveEndsTheMove) {
    Door& door = makeDoor(vec3::zero, identityQuat(), Vec3(2, 1, 0.1f));
    fx.step();
    starter->requests = 1;
    fx.step(5);
    ASSERT_EQ(fx.engine().scheduler().runningSequenceCount(), 1u);
    // The door is a child of its hinge and goes with it. The starter stays alive, so the sequence
    // has to end by itself, and the door reference must not be used from here on.
    fx.engine().destroy(door.hinge());
    fx.step(3);
    EXPECT_EQ(fx.engine().scheduler().runningSequenceCount(), 0u);
}
