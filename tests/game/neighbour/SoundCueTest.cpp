// What is heard, shown: the mark at the screen's edge towards the neighbour's steps.
#include "game/neighbour/SoundCue.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectLayout.h"
#include "game/PrefKeys.h"
#include "game/neighbour/NeighbourSteps.h"
#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;

namespace {

/// The room's HUD with the two marks and the cue, and the stored setting written by `prefs`.
void addCue(json& scene) {
    for (json& o : scene["objects"]) {
        if (o.value("id", "") != "hud") continue;
        o["components"].push_back({{"type", "SoundCue"}, {"StepMark", "#stepCue"}, {"DoorMark", "#doorCue"}});
        for (const char* id : {"stepCue", "doorCue"})
            o["children"].push_back(
                {{"id", id},
                 {"name", id},
                 {"components", json::array({{{"type", "RectLayout"}, {"size", {40, 40}}}, {{"type", "Image"}}})}});
    }
}

} // namespace

TEST(SoundCueTest, EachOfHisStepsShowsTheMarkTowardsHimAndCloserMeansBolder) {
    NeighbourRoom room(addCue);
    ASSERT_TRUE(room.loaded());
    room.ai->setEnabled(false);
    room.placePlayer(Vec3(0, 0.45f, -6));
    room.fx.step();
    auto* cue = room.fx.find("HUD")->getComponent<SoundCue>();
    auto* steps = room.neighbour->getComponent<NeighbourSteps>();
    AudioSource& source = *room.neighbour->getComponent<AudioSource>();
    ASSERT_TRUE(cue && steps);
    ASSERT_TRUE(cue->cuesOn()) << "no sound device in tests: on by default";
    EXPECT_FALSE(cue->steps().shown) << "nothing heard yet";

    struct Case {
        Vec3 at;
        float bearing; // from the view's forward (+z), right positive
    };
    const Case cases[] = {
        {{0, 0, 2}, 0.0f},   // ahead
        {{6, 0, -6}, 90.0f}, // to the right
        {{-4, 0, -6}, -90.0f},
        {{0, 0, -9}, 180.0f}, // behind
    };
    float lastCloseness = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bearing);
        room.neighbour->transform().setPosition(c.at);
        steps->nextStep(2.0f, source, room.ai->FootstepClip);
        room.fx.step();
        ASSERT_TRUE(cue->steps().shown);
        EXPECT_NEAR(std::abs(cue->steps().bearing), std::abs(c.bearing), 3.0f);
        if (c.bearing != 180.0f && c.bearing != 0.0f) {
            EXPECT_NEAR(cue->steps().bearing, c.bearing, 3.0f);
        }
        EXPECT_TRUE(room.fx.find("stepCue")->activeSelf());
        lastCloseness = cue->steps().closeness;
    }
    // 3 m behind is closer than 8 m ahead.
    room.neighbour->transform().setPosition(Vec3(0, 0, 2));
    steps->nextStep(2.0f, source, room.ai->FootstepClip);
    room.fx.step();
    EXPECT_GT(lastCloseness, cue->steps().closeness);

    // The mark goes once the step is old.
    room.fx.stepSeconds(cue->ShowSeconds + 0.1);
    EXPECT_FALSE(cue->steps().shown);
    EXPECT_FALSE(room.fx.find("stepCue")->activeSelf());
}

TEST(SoundCueTest, TheSettingHidesOrShowsTheMarksAndNeverSetFollowsMuteAndTheSoundDevice) {
    struct Case {
        int stored; // -1: never set
        bool muted;
        bool on;
    };
    const Case cases[] = {
        {1, false, true},  // switched on in the menu
        {0, true, false},  // switched off, even muted
        {-1, false, true}, // never set, and no sound device in tests
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        NeighbourRoom room(addCue);
        ASSERT_TRUE(room.loaded());
        PrefsStore& prefs = *room.fx.engine().service<PrefsStore>();
        if (c.stored >= 0) prefs.setInt(prefkeys::kSoundCues, c.stored);
        prefs.setInt(prefkeys::kMute, c.muted ? 1 : 0);
        room.ai->setEnabled(false);
        room.placePlayer(Vec3(0, 0.45f, -6));
        room.fx.step();
        auto* cue = room.fx.find("HUD")->getComponent<SoundCue>();
        EXPECT_EQ(cue->cuesOn(), c.on);
        room.neighbour->transform().setPosition(Vec3(0, 0, 2));
        room.neighbour->getComponent<NeighbourSteps>()->nextStep(2.0f, *room.neighbour->getComponent<AudioSource>(),
                                                                 room.ai->FootstepClip);
        room.fx.step();
        EXPECT_EQ(cue->steps().shown, c.on);
    }
    // With a sound device to hear him on, the marks are off until asked for, unless muted.
    PrefsStore prefs;
    EXPECT_FALSE(prefkeys::soundCuesOn(prefs, true));
    prefs.setInt(prefkeys::kMute, 1);
    EXPECT_TRUE(prefkeys::soundCuesOn(prefs, true));
}
