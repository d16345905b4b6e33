/*
 * Runs door scenes through the engine and checks that a door's open flag, its animator parameter
 * and its sound change together, and that a trigger volume works the door for the neighbour but
 * not for the player. Most tests start from kDoorScene after one frame, move a character with
 * walkTo() and silence the earlier sound with hush() before they look for a new play. Tests on the
 * AnimatedDoor template measure the hinge or the panel itself, so they step through the seconds a
 * swing takes. The two fixture aliases share one set-up and only group the tests by subject.
 */
#include "game/doors/AutoOpenDoor.h"
#include "game/doors/DoorControl.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "tests/game/doors/DoorTypes.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

// An animated door with its trigger volume at the origin; the neighbour and the player stand far
// off to the sides, each a kinematic body so that the static volume reports them.
const char* kDoorScene = R"({"objects": [
  {"id": "door", "name": "KitchenDoor", "tag": "Door",
   "components": [
     {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 2, 3]},
     {"type": "Animator", "controller": "AnimatedDoor"},
     {"type": "AudioSource", "clip": "DoorOpen"},
     {"type": "DoorControl"},
     {"type": "AutoOpenDoor"}],
   "children": [{"name": "Hinge", "transform": {"position": [-0.45, 0, 0]}}]},
  {"id": "neighbour", "name": "Neighbour", "tag": "Neighbor", "transform": {"position": [10, 1, 0]},
   "components": [{"type": "BoxCollider", "size": [0.6, 1.8, 0.6]},
                  {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
  {"id": "player", "name": "Walker", "tag": "Player", "transform": {"position": [-10, 1, 0]},
   "components": [{"type": "BoxCollider", "size": [0.6, 1.8, 0.6]},
                  {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]}
]})";

// The three pointers belong to the KitchenDoor of kDoorScene. A test that loads another scene
// looks its objects up again instead of using them.
struct DoorSceneTest : ::testing::Test {
    SceneFixture fx{sneak::testing::registerDoorTypes};
    DoorControl* door = nullptr;
    Animator* animator = nullptr;
    AudioSource* sound = nullptr;

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on with null
        // pointers.
        ASSERT_TRUE(fx.loadJson(kDoorScene));
        GameObject* object = fx.find("KitchenDoor");
        door = object->getComponent<DoorControl>();
        animator = object->getComponent<Animator>();
        sound = object->getComponent<AudioSource>();
        fx.step();
    }

    /// Moves an object to `x` and runs frames enough for a few fixed steps to see it there.
    void walkTo(const char* name, float x) {
        // Height 1 and z 0 put the body level with the middle of the volume, which spans x from -1
        // to 1. So x = 0 is well inside and x = 10 or -10 well outside.
        fx.find(name)->transform().setPosition(Vec3(x, 1, 0));
        fx.step(4);
    }
    /// Silences the door so the next play can be seen.
    void hush() {
        // Without this, a sound still running from an earlier call would pass for a new one. A
        // failing ASSERT leaves only this helper, and the calling test carries on with the failure
        // recorded.
        sound->stop();
        ASSERT_FALSE(sound->isPlaying());
    }
};

using DoorControlTest = DoorSceneTest;
using AutoOpenDoorTest = DoorSceneTest;

} // namespace

TEST_F(DoorControlTest, OpeningTwicePlaysTheSoundEachTimeAndTheDoorStaysOpen) {
    EXPECT_FALSE(door->IsOpen);
    EXPECT_FALSE(animator->getBool("OpenDoor"));
    // Calls the operation by its name, as data would, while the second opening below calls the
    // method directly; both must have the same effect.
    ASSERT_TRUE(fx.engine().callOperation(*door, "OpenDoor"));
    EXPECT_TRUE(door->IsOpen);
    EXPECT_TRUE(animator->getBool("OpenDoor"));
    EXPECT_TRUE(sound->isPlaying());
    // The parameter can be read back at once, but the state is looked at only after the animator
    // has had a frame to act on it.
    fx.step();
    EXPECT_TRUE(animator->isInState("Opening"));

    hush();
    door->OpenDoor();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(door->IsOpen);
    EXPECT_TRUE(animator->getBool("OpenDoor"));

    hush();
    ASSERT_TRUE(fx.engine().callOperation(*door, "CloseDoor"));
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(door->IsOpen);
    EXPECT_FALSE(animator->getBool("OpenDoor"));
}

TEST_F(DoorControlTest, SceneDoorWithoutItsAnimatorFailsToLoad) {
    // The AudioSource is there, so the Animator is the one to be reported. The message must name
    // both the object and the missing component.
    LoadResult r = fx.engine().loadSceneFromJson(R"({"objects": [
        {"id": "door", "name": "BackDoor", "components": [{"type": "AudioSource"}, {"type": "DoorControl"}]}]})",
                                                 "Test");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("BackDoor"), std::string::npos) << r.message();
    EXPECT_NE(r.message().find("Animator"), std::string::npos) << r.message();
}

TEST_F(AutoOpenDoorTest, NeighbourEnteringOpensTheDoorAndLeavingClosesIt) {
    ASSERT_EQ(fx.find("KitchenDoor")->getComponent<AutoOpenDoor>()->controlledDoor(), door);
    walkTo("Neighbour", 0);
    EXPECT_TRUE(door->IsOpen);
    EXPECT_TRUE(animator->getBool("OpenDoor"));
    EXPECT_TRUE(sound->isPlaying());

    hush();
    walkTo("Neighbour", 10);
    EXPECT_FALSE(door->IsOpen);
    EXPECT_FALSE(animator->getBool("OpenDoor"));
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(AutoOpenDoorTest, PlayerWalkingThroughTheVolumeChangesNothing) {
    // The walker has the same collider and kinematic body as the neighbour and stops at the same
    // spot, so a body that merely overlaps the volume must not be enough to open the door.
    walkTo("Walker", 0);
    EXPECT_FALSE(door->IsOpen);
    EXPECT_FALSE(animator->getBool("OpenDoor"));
    EXPECT_FALSE(sound->isPlaying());
    walkTo("Walker", -10);
    EXPECT_FALSE(door->IsOpen);
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(AutoOpenDoorTest, DoorThePlayerOpenedSoundsAsTheNeighbourPassesAndEndsClosed) {
    door->OpenDoor();
    hush();
    walkTo("Neighbour", 0);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(door->IsOpen);
    hush();
    // He leaves on the side opposite to the one he came from, so closing must not depend on the
    // way out.
    walkTo("Neighbour", -10);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(door->IsOpen);
    EXPECT_FALSE(animator->getBool("OpenDoor"));
}

TEST_F(AutoOpenDoorTest, VolumeAboveTheDoorWorksTheFirstShownDoorBelowIt) {
    // The hidden door comes first among the children, so a search that counted inactive objects
    // would pick it and fail the test.
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
      {"id": "volume", "name": "Doorway",
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 3]}, {"type": "AutoOpenDoor"}],
       "children": [
         {"name": "Hidden", "active": false,
          "components": [{"type": "Animator", "controller": "AnimatedDoor"}, {"type": "AudioSource"}, {"type": "DoorControl"}]},
         {"name": "Shown",
          "components": [{"type": "Animator", "controller": "AnimatedDoor"}, {"type": "AudioSource"}, {"type": "DoorControl"}]}]}
    ]})"));
    fx.step();
    auto* volume = fx.find("Doorway")->getComponent<AutoOpenDoor>();
    EXPECT_EQ(volume->controlledDoor(), fx.find("Shown")->getComponent<DoorControl>());
}

TEST_F(AutoOpenDoorTest, ShippedAnimatedDoorSwingsOpenForTheNeighbour) {
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
      {"template": "AnimatedDoor", "id": "door", "name": "HallDoor"},
      {"id": "neighbour", "name": "Neighbour", "tag": "Neighbor", "transform": {"position": [10, 1, 0]},
       "components": [{"type": "BoxCollider", "size": [0.6, 1.8, 0.6]},
                      {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]}
    ]})"));
    fx.step();
    GameObject* hinge = fx.find("Hinge");
    ASSERT_NE(hinge, nullptr);
    walkTo("Neighbour", 0);
    EXPECT_TRUE(fx.find("HallDoor")->getComponent<DoorControl>()->IsOpen);
    fx.stepSeconds(1.5);
    // Measures the size of the turn from the shut pose, whichever way the door went.
    EXPECT_GT(angleBetween(hinge->transform().localRotation(), identityQuat()), 60.0f);
}

TEST(AnimatedDoorSideTest, TheShippedDoorSwingsAwayFromThePlayerWhoeverOpensItAndKeepsItsSideMidSwing) {
    for (float playerZ : {3.0f, -3.0f}) {
        SCOPED_TRACE("player at z " + std::to_string(playerZ));
        // A new fixture for each side, so the second round starts with a shut door that has no
        // side from the first.
        SceneFixture fx{sneak::testing::registerDoorTypes};
        ASSERT_TRUE(fx.loadJson(R"({"objects": [
          {"template": "AnimatedDoor", "id": "door", "name": "HallDoor", "transform": {"position": [5, 0, 2]}},
          {"id": "player", "name": "Walker", "tag": "Player", "transform": {"position": [5, 1, )" +
                                std::to_string(2.0f + playerZ) + R"(]}}]})"));
        fx.step();
        DoorControl& door = *fx.find("HallDoor")->getComponent<DoorControl>();
        Transform& panel = fx.find("Panel")->transform();
        door.OpenDoor();
        fx.stepSeconds(1.1);
        // The door stands at z = 2. With the player at z = 5 the sign is -1 and the panel's middle
        // should come to about 1.55; with him at z = -1 the sign is 1 and it should come to about
        // 2.45.
        const float away = playerZ > 0 ? -1.0f : 1.0f;
        EXPECT_NEAR((panel.position().z - 2.0f) * away, 0.45f, 0.02f);
        // Half shut again, he crosses to the other side and it is opened once more: a swing
        // under way keeps its side rather than jumping through the doorway.
        door.CloseDoor();
        fx.stepSeconds(0.5);
        EXPECT_GT((panel.position().z - 2.0f) * away, 0.1f);
        fx.find("Walker")->transform().setPosition(Vec3(5, 1, 2.0f - playerZ));
        door.OpenDoor();
        // One frame is enough to show a jump: a panel that changed sides would already have a
        // negative offset here.
        fx.step();
        EXPECT_GT((panel.position().z - 2.0f) * away, 0.1f);
        fx.stepSeconds(1.0);
        EXPECT_NEAR((panel.position().z - 2.0f) * away, 0.45f, 0.02f);
    }
}

TEST(AnimatedDoorSideTest, TheOpenPanelLiesFlatOnTheSideOfItsDoorwayAndTheShutOneFillsIt) {
    // A doorway is one cell of the house, 1 m wide, with the door at its middle.
    constexpr float kJamb = 0.5f;
    SceneFixture fx{sneak::testing::registerDoorTypes};
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
      {"template": "AnimatedDoor", "name": "HallDoor"},
      {"name": "Walker", "tag": "Player", "transform": {"position": [0, 1, -3]}}]})"));
    fx.step();
    GameObject& panel = *fx.find("Panel");
    auto* box = dynamic_cast<BoxCollider*>(panel.getComponent<Collider>());
    ASSERT_NE(box, nullptr);
    const float width = box->size().x, thickness = box->size().z;
    // Shut, it spans the doorway but for a gap of a few centimetres at either side.
    const float shutFrom = panel.transform().position().x - width / 2, shutTo = shutFrom + width;
    // The tolerance is the gap allowed at each jamb: a panel 0.92 wide centred on 0 would end 0.04
    // short on both sides and pass.
    EXPECT_NEAR(shutFrom, -kJamb, 0.045f);
    EXPECT_NEAR(shutTo, kJamb, 0.045f);
    // Open, its back lies on the hinge side's jamb: it takes no more of the way than its thickness.
    fx.find("HallDoor")->getComponent<DoorControl>()->OpenDoor();
    fx.stepSeconds(1.1);
    // Turned a quarter, the panel has its thickness along x, so half of it is taken off the
    // middle. With a thickness of 0.05 the middle would have to be near -0.475.
    const float back = panel.transform().position().x - thickness / 2;
    EXPECT_NEAR(back, -kJamb, 0.005f);
}

TEST(DoorControlSoundTest, WithOpenAndCloseClipsTheDoorCreaksOpenAndLatchesShut) {
    SceneFixture fx{sneak::testing::registerDoorTypes};
    std::string scene = kDoorScene;
    const std::string plain = R"({"type": "DoorControl"})";
    // The searched text must match kDoorScene character for character; if it is not found,
    // replace() throws std::out_of_range.
    scene.replace(scene.find(plain), plain.size(),
                  R"({"type": "DoorControl", "OpenClip": "DoorOpen", "CloseClip": "DoorClose"})");
    ASSERT_TRUE(fx.loadJson(scene));
    GameObject* object = fx.find("KitchenDoor");
    auto* door = object->getComponent<DoorControl>();
    auto* sound = object->getComponent<AudioSource>();
    fx.step();
    // The scene's AudioSource already starts with DoorOpen, so the first round alone would not
    // show a switch of clips. The second and third show it changing to DoorClose and back.
    for (const char* expected : {"DoorOpen", "DoorClose", "DoorOpen"}) {
        SCOPED_TRACE(expected);
        if (door->IsOpen)
            door->CloseDoor();
        else
            door->OpenDoor();
        ASSERT_TRUE(sound->clip());
        EXPECT_EQ(sound->clip()->name(), expected);
        EXPECT_TRUE(sound->isPlaying());
    }
}
