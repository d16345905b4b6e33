// The movement side of the player: stamina and running, the stick, jumping and falling, pushing
// loose bodies, and footsteps.

#include "tests/game/level/FirstPersonControllerTest.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/PointerHold.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sneak::testing {
namespace {

// Plays a loaded level frame by frame with scripted input and compares the player's stamina,
// speed, velocity, collision flags and current clip with values worked out by hand. Apart from the
// scene-change test, the tests begin with startOn, which leaves him grounded in level 1, and then
// set a stick axis or a button that holds until it is changed. Loops that wait for a state also
// have a limit, so a state that never comes ends in a failed check and not in a hang. Footsteps
// are counted by FootstepListener, which must look at the audio source after every frame.
CrossPlatformInputManager& crossPlatform(LevelFixture& fx) { return *fx.engine().service<CrossPlatformInputManager>(); }
CharacterController& controllerOf(FirstPersonController& p) { return *p.getComponent<CharacterController>(); }
AudioSource& audioOf(FirstPersonController& p) { return *p.getComponent<AudioSource>(); }
// Gives an empty string while no clip is set, so a comparison with a clip name fails cleanly
// instead of reading through a null clip.
std::string clipOf(FirstPersonController& p) {
    AudioSource& a = audioOf(p);
    return a.clip() ? a.clip()->name() : std::string();
}

/// Loads a level and lets the player settle on the ground at `position`.
void startOn(LevelFixture& fx, Vec3 position) {
    // The ASSERT macros need a function that returns void, so the tests fetch the player
    // themselves afterwards.
    ASSERT_TRUE(fx.loadLevel(1));
    fx.player().transform().setPosition(position);
    fx.step(20);
    ASSERT_TRUE(controllerOf(fx.player()).isGrounded());
}

// The rates fix the times: 100 stamina at 18 a second lasts about 5.56 s, and filling it again at
// 7 a second takes about 14.29 s.
TEST_F(FirstPersonControllerTest, RunningDrains18StaminaASecondThenWalksAndTheBarHidesWhenItIsFullAgain) {
    startOn(*fx, Vec3(0, 0.95f, -90));
    PointerHold& runButton = *fx->object("RunButton").getComponent<PointerHold>();
    // Running goes forward whatever the stick's vertical position.
    crossPlatform(*fx).setAxis("Vertical", -1.0f);
    ASSERT_TRUE(runButton.press());

    double t = 0.0;
    // Runs until stamina drops below zero and not merely to zero, the same state that is checked
    // after the switch to walking.
    while (player().m_Stamina >= 0.0f && t < 10.0) {
        fx->step();
        t += fx->frameTime;
        // Summed frame times carry rounding, so 2 s is matched within a small window. The frame
        // time has to divide 2 s evenly, or no frame lands here and these checks are skipped. By
        // then 36 of the 100 stamina is gone, which leaves 64.
        if (std::abs(t - 2.0) < 1e-4) {
            EXPECT_NEAR(player().m_Stamina, 100.0f - 18.0f * 2.0f, 0.5f);
            EXPECT_TRUE(fx->shown("StaminaBar"));
            EXPECT_EQ(player().m_MoveSpeed, 5.0f);
            EXPECT_NEAR(controllerOf(player()).velocity().z, 5.0f, 0.05f);
            EXPECT_NEAR(controllerOf(player()).velocity().x, 0.0f, 0.05f);
        }
    }
    EXPECT_NEAR(t, 100.0 / 18.0, 0.05);

    // The button is still held for this second: stamina has to stay below zero and the speed at 3,
    // so holding on neither refills the bar nor brings the run back.
    fx->stepSeconds(1.0);
    EXPECT_LT(player().m_Stamina, 0.0f);
    EXPECT_EQ(player().m_MoveSpeed, 3.0f);
    EXPECT_NEAR(controllerOf(player()).velocity().z, 3.0f, 0.05f);

    crossPlatform(*fx).setAxis("Vertical", 0.0f);
    ASSERT_TRUE(runButton.release());
    t = 0.0;
    bool barWasShown = true;
    while (fx->shown("StaminaBar") && t < 20.0) {
        barWasShown = fx->shown("StaminaBar");
        fx->step();
        t += fx->frameTime;
    }
    EXPECT_TRUE(barWasShown);
    EXPECT_NEAR(t, 100.0 / 7.0, 0.05);
    // An exact comparison, which works because the refill stops at 100 and does not overshoot by
    // part of a frame.
    EXPECT_EQ(player().m_Stamina, 100.0f);
    EXPECT_EQ(player().m_MoveSpeed, 3.0f);
}

TEST_F(FirstPersonControllerTest, LeavingTheLevelWithTheRunButtonHeldLetsGoOfItQuietly) {
    // The player comes first in the scene, as in the level rig: at a scene change he goes before
    // the HUD, whose held button then lets go.
    nlohmann::json scene = nlohmann::json::parse(LevelFixture::levelText());
    auto& objects = scene["objects"];
    auto found = std::find_if(objects.begin(), objects.end(), [](auto& o) { return o.value("id", "") == "player"; });
    ASSERT_NE(found, objects.end());
    // Copied before the erase, which invalidates the iterator and removes the object it points to.
    nlohmann::json playerObject = *found;
    objects.erase(found);
    objects.insert(objects.begin(), playerObject);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // Loaded as level 3 so that there is a next level to go to; the fixture's scene list runs
        // up to 10. Each way out gets a fresh scene with the button pressed anew.
        ASSERT_TRUE(fx->loadJson(scene.dump(), 3));
        ASSERT_TRUE(fx->object("RunButton").getComponent<PointerHold>()->press());
        if (way == 0)
            player().RestartGame();
        else if (way == 1)
            player().GoToMenu();
        else
            player().LoadNextLevel();
        // Gives the scene change frames to happen in. The log is searched only after that, when
        // the old player and HUD have been torn down.
        fx->step(2);
        EXPECT_EQ(fx->log().countContaining("targets a component that no longer exists"), 0);
    }
}

// A stick at (1, 1) has length 1.414. Scaled to length 1, each part is 0.70711, so at walking
// speed 3 he moves about 2.12 along x and along z, and no faster than straight ahead.
TEST_F(FirstPersonControllerTest, ADiagonalStickIsCutToLengthOne) {
    startOn(*fx, Vec3(0, 0.95f, -90));
    crossPlatform(*fx).setAxis("Horizontal", 1.0f);
    crossPlatform(*fx).setAxis("Vertical", 1.0f);
    fx->stepSeconds(0.5);
    EXPECT_NEAR(player().moveInput().x, 0.70711f, 1e-4f);
    EXPECT_NEAR(player().moveInput().y, 0.70711f, 1e-4f);
    Vec3 v = controllerOf(player()).velocity();
    EXPECT_NEAR(glm::length(Vec2(v.x, v.z)), 3.0f, 0.05f);
    EXPECT_NEAR(controllerOf(player()).velocity().x, controllerOf(player()).velocity().z, 0.05f);
}

TEST_F(FirstPersonControllerTest, AJumpPressedInTheAirIsMadeOnTheFirstPhysicsStepOnTheGround) {
    startOn(*fx, Vec3(0, 0.95f, -90));
    fx->frameTime = 0.02f; // one physics step a frame
    // About 2 m above his standing height of 0.95, high enough that he is still falling after
    // three frames and the button press.
    player().transform().setPosition(Vec3(0, 3.0f, -90));
    fx->step(3);
    ASSERT_FALSE(controllerOf(player()).isGrounded());
    crossPlatform(*fx).pressButton("Jump");
    fx->step();
    // Released while he is still in the air, so the later jump can only come from a remembered
    // request and not from a button that is still down.
    crossPlatform(*fx).releaseButton("Jump");

    int frames = 0;
    while (!controllerOf(player()).isGrounded() && frames < 100) {
        // A falling speed on every airborne frame shows that the request does not act before the
        // landing.
        EXPECT_LT(controllerOf(player()).velocity().y, 0.0f) << "frame " << frames;
        fx->step();
        ++frames;
    }
    ASSERT_TRUE(controllerOf(player()).isGrounded());
    // The landing frame plays its own clip first; the jump and its clip come one physics step
    // later.
    EXPECT_EQ(clipOf(player()), "Land_Wood");
    fx->step();
    EXPECT_FALSE(controllerOf(player()).isGrounded());
    EXPECT_NEAR(controllerOf(player()).velocity().y, player().m_JumpSpeed, 0.05f);
    EXPECT_EQ(clipOf(player()), "Jump_Wood");

    // The request was used: the next landing stays on the ground.
    while (!controllerOf(player()).isGrounded() && frames < 300) {
        fx->step();
        ++frames;
    }
    // A request that was still pending would lift him on the step after the landing, as it did
    // above, so three more steps are enough to show it is gone.
    fx->step(3);
    EXPECT_TRUE(controllerOf(player()).isGrounded());
}

TEST_F(FirstPersonControllerTest, WalkingOffALedgeStartsTheFallFromRest) {
    startOn(*fx, Vec3(-15, 2.95f, 0));
    fx->frameTime = 0.02f;
    crossPlatform(*fx).setAxis("Vertical", 1.0f);
    int frames = 0;
    while (controllerOf(player()).isGrounded() && frames < 200) {
        fx->step();
        ++frames;
    }
    ASSERT_FALSE(controllerOf(player()).isGrounded());
    // Speed gained in one physics step. With a multiplier of 2, for example, it would be 2 × 9.81
    // × 0.02 ≈ 0.39 m/s.
    const float fall = player().m_GravityMultiplier * 9.81f * fx->frameTime;
    fx->step();
    // The frame that left the ledge adds no fall of its own, so the first full step shows exactly
    // one gain and the next one two. Downward speed carried over from standing on the ground would
    // show up here.
    EXPECT_NEAR(controllerOf(player()).velocity().y, -fall, 0.01f);
    fx->step();
    EXPECT_NEAR(controllerOf(player()).velocity().y, -2.0f * fall, 0.01f);
}

TEST_F(FirstPersonControllerTest, WalkingIntoACratePushesItWithATenthOfTheVelocityFromTheSecondTouch) {
    startOn(*fx, Vec3(-8, 0.95f, 0));
    fx->frameTime = 0.02f;
    Rigidbody& crate = *fx->object("Crate").getComponent<Rigidbody>();
    crossPlatform(*fx).setAxis("Vertical", 1.0f);

    int frames = 0;
    while (!hasAny(controllerOf(player()).collisionFlags(), CollisionFlags::Sides) && frames < 200) {
        fx->step();
        ++frames;
    }
    ASSERT_TRUE(hasAny(controllerOf(player()).collisionFlags(), CollisionFlags::Sides));
    // The move before this one touched only the ground: nothing is pushed on the first touch.
    EXPECT_EQ(crate.velocity(), vec3::zero);

    // Taken before the step because the push uses the velocity of the move that touched the crate.
    // At 3 m/s the impulse is 0.3, which gives a 2 kg crate 0.15 m/s.
    Vec3 touching = controllerOf(player()).velocity();
    fx->step();
    EXPECT_NEAR(crate.velocity().z, 0.1f * touching.z / crate.mass(), 1e-3f);
    EXPECT_GT(crate.velocity().z, 0.0f);
    fx->stepSeconds(1.0);
    EXPECT_GT(crate.position().z, 2.0f);
}

TEST_F(FirstPersonControllerTest, AKinematicBodyIsNeverPushed) {
    startOn(*fx, Vec3(-4, 0.95f, 0));
    GameObject& crate = fx->object("FixedCrate");
    const Vec3 start = crate.transform().position();
    crossPlatform(*fx).setAxis("Vertical", 1.0f);
    fx->stepSeconds(2.0);
    // Shows that he really is against something after the two seconds; without it the test would
    // also pass if he never got there.
    EXPECT_TRUE(hasAny(controllerOf(player()).collisionFlags(), CollisionFlags::Sides));
    EXPECT_EQ(crate.transform().position(), start);
}

/// Footsteps heard, in order, while stepping: each time a footstep clip starts.
class FootstepListener {
public:
    // Keeps a reference to the source, which must outlive the listener, but copies the clip names,
    // so the player's list may change afterwards.
    FootstepListener(AudioSource& source, const std::vector<AssetRef<AudioClip>>& clips) : m_source(source) {
        for (auto& c : clips) m_names.push_back(c.name);
    }
    /// Call after each frame.
    void frame() {
        std::string clip = m_source.clip() ? m_source.clip()->name() : std::string();
        bool playing = m_source.isPlaying();
        bool isFootstep = std::find(m_names.begin(), m_names.end(), clip) != m_names.end();
        // A step starts when a footstep clip is playing and either its name is new or the source
        // was silent a frame ago. One clip heard over ten frames therefore counts once.
        if (isFootstep && playing && (clip != m_lastClip || !m_wasPlaying)) steps.push_back(clip);
        // Updated for other clips as well, so a footstep that follows a jump or landing sound
        // counts as new even when the source never fell silent.
        m_lastClip = clip;
        m_wasPlaying = playing;
    }
    std::vector<std::string> steps;

private:
    AudioSource& m_source;
    std::vector<std::string> m_names;
    std::string m_lastClip;
    bool m_wasPlaying = false;
};

TEST_F(FirstPersonControllerTest, FootstepsNeverRepeatAClipAreSilentInTheAirAndResumeHalfAStepAfterLanding) {
    startOn(*fx, Vec3(0, 0.95f, -90));
    // With a single clip a repeat could not be avoided, so the rule needs at least two.
    ASSERT_GE(player().m_FootstepSounds.size(), 2u);
    FootstepListener ear(audioOf(player()), player().m_FootstepSounds);
    crossPlatform(*fx).setAxis("Vertical", 1.0f);
    for (int i = 0; i < 600; ++i) {
        fx->step();
        ear.frame();
    }
    ASSERT_GE(ear.steps.size(), 8u);
    for (size_t i = 1; i < ear.steps.size(); ++i) EXPECT_NE(ear.steps[i], ear.steps[i - 1]) << "step " << i;

    // A jump: nothing while airborne, then the next step comes half a step after the landing.
    size_t before = ear.steps.size();
    crossPlatform(*fx).pressButton("Jump");
    fx->step();
    crossPlatform(*fx).releaseButton("Jump");
    ear.frame();
    int frames = 0;
    // Waits for the landing clip, since the step count and the delay below are both measured from
    // that sound.
    while (clipOf(player()) != "Land_Wood" && frames < 200) {
        fx->step();
        ear.frame();
        ++frames;
    }
    ASSERT_EQ(clipOf(player()), "Land_Wood");
    EXPECT_EQ(ear.steps.size(), before);
    // Half a step at walking pace is 0.5 / (3 + 3 × 0.7) ≈ 0.1 s.
    int afterLanding = 0;
    while (ear.steps.size() == before && afterLanding < 60) {
        fx->step();
        ear.frame();
        ++afterLanding;
    }
    // At 60 frames a second 0.1 s is about 6 frames. The range leaves room for physics steps of
    // 0.02 s that do not line up with frames.
    EXPECT_GE(afterLanding, 4);
    EXPECT_LE(afterLanding, 8);
}

TEST_F(FirstPersonControllerTest, OneFootstepClipPlaysEveryStepAndNoneMeansSilence) {
    startOn(*fx, Vec3(0, 0.95f, -90));
    std::vector<AssetRef<AudioClip>> clips = player().m_FootstepSounds;
    clips.resize(1);
    player().m_FootstepSounds = clips;
    FootstepListener ear(audioOf(player()), clips);
    crossPlatform(*fx).setAxis("Vertical", 1.0f);
    for (int i = 0; i < 300; ++i) {
        fx->step();
        ear.frame();
    }
    EXPECT_GE(ear.steps.size(), 4u);

    player().m_FootstepSounds.clear();
    // Cuts off a step that may still be sounding, so anything heard from here on would be a new
    // one. The stick is still forward.
    audioOf(player()).stop();
    fx->stepSeconds(5.0);
    EXPECT_FALSE(audioOf(player()).isPlaying());
    // The source keeps the last clip it was given, which shows that no other was put in its place.
    // The local list still holds the name after the player's own list was cleared.
    EXPECT_EQ(clipOf(player()), clips[0].name);
}

} // namespace
} // namespace sneak::testing
