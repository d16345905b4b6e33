/*
 * Plays controllers on real scene objects and checks the poses that reach their Transforms. A test
 * loads a scene through SceneFixture, sets parameters on the Animator and then steps the engine,
 * since states and poses move on only with those steps. The door tests share one scene with a
 * shipped controller, the walker tests use an inline one with looping clips and cross-fades, and
 * the load tests check how controller mistakes surface as scene errors. Timed checks usually step
 * slightly past the nominal time, so that the last frame surely lies behind the end of a clip or
 * blend.
 */
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

// The angle between two rotations in degrees, whatever the axis: a door half way to 90 gives about
// 45.
float degreesFrom(Quat a, Quat b) { return angleBetween(a, b); }

/// The level's animated door: the shipped AnimatedDoor controller swinging a child "Hinge".
class DoorAnimatorTest : public ::testing::Test {
protected:
    DoorAnimatorTest() {
        // The child must be called "Hinge", because the clips find what they move by its name
        // below the Animator. Its position of 0.5 is there to show later that a rotation track
        // leaves the position alone.
        fx.loadJson(R"({"objects": [{"id": "door", "name": "Door",
            "components": [{"type": "Animator", "controller": "AnimatedDoor"}],
            "children": [{"id": "hinge", "name": "Hinge", "transform": {"position": [0.5, 0, 0]}}]}]})");
        // One step runs before the pointers are taken, so each test begins with the controller
        // already in its first state.
        fx.step();
        door = fx.find("Door")->getComponent<Animator>();
        hinge = &fx.find("Hinge")->transform();
    }
    testing::SceneFixture fx;
    // Both pointers refer to objects owned by the fixture's scene and are valid as long as it
    // keeps them.
    Animator* door = nullptr;
    Transform* hinge = nullptr;
    // The two end poses of the swing: a quarter turn about the y axis, and no turn at all.
    const Quat open = fromEuler(0, 90, 0);
    const Quat shut = identityQuat();
};

TEST_F(DoorAnimatorTest, OpenDoorSwingsItOpenAfterTheClipTimeAndBackShut) {
    EXPECT_TRUE(door->isInState("Closed"));
    EXPECT_FALSE(door->getBool("OpenDoor"));
    door->setBool("OpenDoor", true);
    // Half of the 1 s clip, so about half of 90 degrees. The 3 degree margin leaves room for the
    // frame in which the transition is taken.
    fx.stepSeconds(0.5);
    EXPECT_TRUE(door->isInState("Opening"));
    EXPECT_NEAR(degreesFrom(hinge->localRotation(), shut), 45.0f, 3.0f) << "half way through a 1 s swing";
    // 0.5 + 0.55 = 1.05 s in total, just past the end of the clip.
    fx.stepSeconds(0.55);
    EXPECT_LT(degreesFrom(hinge->localRotation(), open), 0.01f);
    // The clip does not loop: long after its end the last key still holds the door open, and the
    // state waits for the parameter to change.
    fx.stepSeconds(2.0);
    EXPECT_LT(degreesFrom(hinge->localRotation(), open), 0.01f) << "stays open";

    door->setBool("OpenDoor", false);
    fx.stepSeconds(1.05);
    EXPECT_TRUE(door->isInState("Closing"));
    EXPECT_LT(degreesFrom(hinge->localRotation(), shut), 0.01f);
    EXPECT_EQ(hinge->localPosition(), Vec3(0.5f, 0, 0)) << "position is not animated";
}

TEST_F(DoorAnimatorTest, ReversingMidSwingTurnsBackFromWhereTheDoorIs) {
    door->setBool("OpenDoor", true);
    // Leaves the door well short of open, so a closing clip played from its first key would make
    // it jump.
    fx.stepSeconds(0.3);
    const Quat before = hinge->localRotation();
    door->setBool("OpenDoor", false);
    fx.step();
    EXPECT_LT(degreesFrom(hinge->localRotation(), before), 3.0f) << "no jump to the open pose";
    // Slightly more than the 0.3 s spent opening and far less than the 1.05 s a full close is
    // given in the test above. The closing must therefore start part of the way in.
    fx.stepSeconds(0.35);
    EXPECT_LT(degreesFrom(hinge->localRotation(), shut), 0.01f) << "closes in the time it took to open so far";
}

TEST_F(DoorAnimatorTest, StandsStillWhileTheTimeScaleIsZero) {
    door->setBool("OpenDoor", true);
    fx.stepSeconds(0.25);
    const Quat paused = hinge->localRotation();
    // With a time scale of 0 the engine still steps but animation time stands still, so the
    // rotation must stay exactly equal, not just close.
    fx.engine().setTimeScale(0.0f);
    fx.stepSeconds(1.0);
    EXPECT_EQ(hinge->localRotation(), paused);
    fx.engine().setTimeScale(1.0f);
    // 0.25 s before the pause and 1 s after it make 1.25 s, enough to finish the 1 s swing. The
    // paused second does not count.
    fx.stepSeconds(1.0);
    EXPECT_LT(degreesFrom(hinge->localRotation(), open), 0.01f);
}

TEST_F(DoorAnimatorTest, HiddenAnimatorsDoNotAdvance) {
    auto* system = fx.engine().service<AnimationSystem>();
    EXPECT_EQ(system->animatorCount(), 1u);
    // The Animator leaves the system's count at once, with no step in between, so an inactive
    // object costs no update.
    fx.find("Door")->setActive(false);
    EXPECT_EQ(system->animatorCount(), 0u);
}

TEST_F(DoorAnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    door->setBool("OpenDor", true);
    // The same wrong name a second time, to show that the warning is not repeated for each call.
    // Game code may set a parameter every frame, which would otherwise flood the log.
    door->setBool("OpenDor", true);
    // The name exists but the type does not match. The value is dropped, not converted: a 1.0
    // taken as true would have opened the door.
    door->setFloat("OpenDoor", 1.0f);
    fx.stepSeconds(0.5);
    EXPECT_TRUE(door->isInState("Closed"));
    EXPECT_EQ(fx.log().count("Animator on 'Door': no parameter 'OpenDor' in controller 'AnimatedDoor'"), 1);
    EXPECT_EQ(fx.log().count("Animator on 'Door': parameter 'OpenDoor' is a bool, not a float"), 1);
}

/// A walker written inline: idle below WalkSpeed 0.1, a walk cycle whose rate follows WalkSpeed.
const char* kWalker = R"({"objects": [{"id": "npc", "name": "Npc",
    "components": [{"type": "Animator", "controller": {
        "parameters": [{"name": "WalkSpeed", "type": "float"}],
        "clips": [
            {"name": "Idle", "loop": true, "length": 2, "tracks": [
                {"path": "Body/Leg", "keys": [{"time": 0, "rotation": [0, 0, 0]}]}]},
            {"name": "Walk", "loop": true, "length": 1, "tracks": [
                {"path": "Body/Leg", "keys": [{"time": 0, "rotation": [30, 0, 0]}, {"time": 0.5, "rotation": [-30, 0, 0]},
                                              {"time": 1, "rotation": [30, 0, 0]}]},
                {"path": "Body", "relative": true, "keys": [{"time": 0, "position": [0, 0, 0]},
                                                             {"time": 0.5, "position": [0, 0.1, 0]},
                                                             {"time": 1, "position": [0, 0, 0]}]}]}],
        "states": [{"name": "Idle", "clip": "Idle"},
                   {"name": "Walk", "clip": "Walk", "speed": 0.5, "speedParameter": "WalkSpeed"}],
        "transitions": [{"from": "Idle", "to": "Walk", "when": "WalkSpeed > 0.1", "blend": 0.2},
                        {"from": "Walk", "to": "Idle", "when": "WalkSpeed < 0.1", "blend": 0.2}]}}],
    "children": [{"id": "body", "name": "Body", "transform": {"position": [0, 1, 0]},
                  "children": [{"id": "leg", "name": "Leg"}]}]}]})";

TEST(WalkAnimatorTest, WalkCycleFollowsWalkSpeed) {
    testing::SceneFixture fx;
    ASSERT_TRUE(fx.loadJson(kWalker));
    fx.step();
    auto* npc = fx.find("Npc")->getComponent<Animator>();
    // Looks the name up once. The id can then be passed to setFloat in place of the name, and a
    // negative id means there is no such parameter.
    const int walkSpeed = npc->parameterId("WalkSpeed");
    ASSERT_GE(walkSpeed, 0);

    // Above zero but below the 0.1 threshold, so the walker must stay idle.
    npc->setFloat(walkSpeed, 0.05f);
    fx.stepSeconds(1.0);
    EXPECT_TRUE(npc->isInState("Idle"));

    struct Case {
        float walkSpeed;
        float cyclesPerSecond; // state speed 0.5 × WalkSpeed over a 1 s clip
    };
    // For example, WalkSpeed 4 gives 0.5 × 4 = 2 cycles in one second.
    const Case cases[] = {{2.0f, 1.0f}, {4.0f, 2.0f}, {1.0f, 0.5f}};
    for (const Case& c : cases) {
        npc->setFloat(walkSpeed, c.walkSpeed);
        // In the first case this step takes the transition from Idle to Walk. In the later ones
        // Walk is already running and only its rate changes.
        fx.step();
        ASSERT_TRUE(npc->isInState("Walk"));
        // Normalized time counts whole cycles and does not wrap at 1, so a difference of 2 can be
        // measured. Taking the difference makes each case independent of where the one before it
        // stopped.
        const float start = npc->normalizedTime();
        fx.stepSeconds(1.0);
        EXPECT_NEAR(npc->normalizedTime() - start, c.cyclesPerSecond, 1e-3f) << "WalkSpeed " << c.walkSpeed;
    }

    npc->setFloat(walkSpeed, 0.0f);
    fx.step();
    // The target counts as the current state as soon as the blend begins, so the animator is in
    // Idle and in transition at the same time.
    EXPECT_TRUE(npc->isInState("Idle"));
    EXPECT_TRUE(npc->isInTransition());
    // Longer than the 0.2 s blend.
    fx.stepSeconds(0.25);
    EXPECT_FALSE(npc->isInTransition());
    // The walk moves Body by offsets from its own position, and Idle has no track for it. Once the
    // blend is over nothing may be left of those offsets, so the height must be 1 again.
    Transform& body = fx.find("Body")->transform();
    EXPECT_NEAR(glm::distance(body.localPosition(), Vec3(0, 1, 0)), 0.0f, 1e-5f) << "back to its own pose";
    EXPECT_LT(angleBetween(fx.find("Leg")->transform().localRotation(), identityQuat()), 0.01f);
}

// The walk's first key turns the leg by 30 degrees, so a switch without a fade would show all 30
// in the first frame. The bound of 30 × 0.2 = 6 degrees allows only a small share of that pose.
TEST(WalkAnimatorTest, CrossFadeStartsFromThePoseItInterrupts) {
    testing::SceneFixture fx;
    ASSERT_TRUE(fx.loadJson(kWalker));
    fx.step();
    auto* npc = fx.find("Npc")->getComponent<Animator>();
    Transform& leg = fx.find("Leg")->transform();
    npc->setFloat("WalkSpeed", 2.0f);
    fx.step();
    // One frame into a 0.2 s blend the leg has barely left its idle pose.
    EXPECT_LT(angleBetween(leg.localRotation(), identityQuat()), 30.0f * 0.2f);
    fx.stepSeconds(0.25);
    EXPECT_FALSE(npc->isInTransition());
}

TEST(AnimatorLoadTest, MistakesInTheControllerFailTheSceneLoadNamingTheField) {
    // A controller value as raw JSON, which is why names carry their own quotes, and a part of the
    // message it must cause.
    struct Case {
        const char* controller;
        const char* expected;
    };
    const Case cases[] = {
        {R"("NoSuchController")", "no animator controller 'NoSuchController'"},
        {R"("../scenes/list")", "is not a valid controller name"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "when": "X"}]})",
         "Bad: object 'A' (id 'a'), component 'Animator', field 'controller.transitions[1].to': must name a state"},
        {R"(42)", "expected a controller name or an inline controller object"},
    };
    for (const Case& c : cases) {
        testing::SceneFixture fx;
        const std::string scene = std::string(R"({"objects": [{"id": "a", "name": "A", "components": [)") +
                                  R"({"type": "Animator", "controller": )" + c.controller + "}]}]}";
        LoadResult r = fx.engine().loadSceneFromJson(scene, "Bad");
        ASSERT_FALSE(r.ok()) << c.controller;
        // Looks for a part of the message only, because a case can have more than one problem: the
        // inline controller names an unknown state and also an unknown parameter.
        EXPECT_NE(r.message().find(c.expected), std::string::npos) << r.message();
        // Whatever the mistake, the message must lead the reader to the controller setting.
        EXPECT_NE(r.message().find("controller"), std::string::npos) << r.message();
    }
}

TEST(AnimatorLoadTest, EachMistakeOfAControllerFileIsOneProblemOfTheScene) {
    testing::TempFolder folder;
    // Three separate mistakes: an unknown clip, an unknown state and an unknown parameter.
    const std::string bad = folder.write(
        "Bad.json",
        R"({"states": [{"name": "A", "clip": "Swing"}], "transitions": [{"from": "A", "to": "B", "when": "Go"}]})");
    testing::SceneFixture fx;
    // The fixture's engine reads controllers from the test's folder (its registry has the types already).
    TypeRegistry scratch;
    // Must run before the scene is loaded, since the name "Bad" is looked up during the load.
    registerAnimTypes(scratch, fx.engine().assets(), folder.dir.string());
    LoadResult r = fx.engine().loadSceneFromJson(
        R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Animator", "controller": "Bad"}]}]})",
        "Door");
    // The part all three errors share: where in the scene the controller is used. The file and the
    // field inside it follow.
    const std::string at =
        "Door: object 'A' (id 'a'), component 'Animator', field 'controller': cannot load asset 'Bad': ";
    // Three entries, not one joined text. A 'when' given as a plain string is named without an
    // index, unlike the entries of a list.
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            at + bad + ": field 'states[1].clip': no clip named 'Swing'",
                            at + bad + ": field 'transitions[1].to': must name a state",
                            at + bad + ": field 'transitions[1].when': unknown parameter 'Go' in 'Go'",
                        }));
}

TEST(AnimatorLoadTest, MissingChildrenOfATrackAreReportedOnceAndSkipped) {
    testing::SceneFixture fx;
    // The same door as above but without its Hinge child, so the clip's track has nothing to move.
    ASSERT_TRUE(fx.loadJson(R"({"objects": [{"id": "door", "name": "Door",
        "components": [{"type": "Animator", "controller": "AnimatedDoor"}]}]})"));
    auto* door = fx.find("Door")->getComponent<Animator>();
    door->setBool("OpenDoor", true);
    fx.stepSeconds(1.0);
    EXPECT_TRUE(door->isInState("Opening"));
    // The second above takes many frames and the state still moves on to Opening, but the missing
    // child is logged a single time.
    EXPECT_EQ(fx.log().count("Animator on 'Door': clip 'Opening' animates 'Hinge', which is not below it"), 1);
}

} // namespace
} // namespace sneak
