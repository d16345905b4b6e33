/*
 * Drives one AudioSource through a headless engine and checks when it counts as playing, how many
 * voices run and what the mix contains. Stepping the fixture advances game time, which makes the
 * loopback device render, so clips end after a known number of frames rather than by the wall
 * clock. The tests lean on tones of exact length and on frames of a sixtieth of a second. Later
 * tests load scenes from JSON to check how clips and settings are resolved or refused, and the
 * last one builds an AudioSystem without the fixture.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace sneak {
namespace {

/// A constant tone of `seconds` at the loopback rate, so its length is exact in samples.
std::shared_ptr<AudioClip> tone(const std::string& name, double seconds) {
    // The cast drops any fraction of a sample. Every sample has the same value, so loudness does
    // not depend on which part of the clip is playing.
    const auto frames = static_cast<size_t>(seconds * OpenAlDevice::kLoopbackRate);
    return std::make_shared<AudioClip>(name, std::vector<int16_t>(frames, 1200), OpenAlDevice::kLoopbackRate, 1);
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The scene's object owns the source and the fixture keeps a plain pointer to it. Tests that
    // load another scene do not use that pointer afterwards.
    AudioSourceTest() {
        GameObject& obj = fx.scene().createObject("Speaker");
        source = &obj.addComponent<AudioSource>();
        fx.step();
    }
    AudioSystem& audio() { return *fx.engine().service<AudioSystem>(); }

    testing::SceneFixture fx;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, HeadlessEngineRendersTheLoopbackDeviceAndSaysSoOnce) {
    EXPECT_EQ(audio().output(), AudioOutput::Loopback);
    EXPECT_EQ(fx.log().count("Audio: headless, rendering the loopback device by game time"), 1);
    const double before = audio().mixedSeconds();
    fx.step(60);
    // Sixty frames make one second, and the tolerance is a single sample, so rounding must not
    // build up from frame to frame.
    EXPECT_NEAR(audio().mixedSeconds() - before, 1.0, 1.0 / OpenAlDevice::kLoopbackRate);
}

TEST_F(AudioSourceTest, PlayedClipStopsOnceItsLengthHasPassed) {
    struct Case {
        float pitch;
        double playSeconds; // how long the clip lasts at that pitch
    };
    const Case cases[] = {
        {1.0f, 0.5},  // as recorded
        {2.0f, 0.25}, // twice as fast, half as long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        source->setPitch(c.pitch);
        source->setClip(tone("Half", 0.5));
        source->play();
        EXPECT_TRUE(source->isPlaying());
        // Brackets the end from both sides: at pitch 1 the clip is checked about 28 frames in
        // (0.467 s) and again at 31 (0.517 s), around its 0.5 s. At pitch 2 the checks fall at 13
        // and 16 frames, around 0.25 s.
        fx.stepSeconds(c.playSeconds - 2 * fx.frameTime);
        EXPECT_TRUE(source->isPlaying());
        fx.step(3);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(AudioSourceTest, AssigningTheClipItHoldsLeavesItPlayingUndisturbed) {
    auto clip = tone("Music", 1.0);
    source->setClip(clip);
    source->play();
    // What the level's sound does every frame: assign the music, play only if it is not playing.
    for (int frame = 0; frame < 57; ++frame) {
        source->setClip(clip);
        // If assigning the same clip stopped the source, this play would start it again from the
        // beginning and the check after the loop would fail. The 57 frames are 0.95 s, just short
        // of the clip's end.
        if (!source->isPlaying()) source->play();
        fx.step();
        ASSERT_TRUE(source->isPlaying()) << "frame " << frame;
    }
    // Had any assignment restarted it, it would still run past its one second.
    source->setClip(clip);
    // Brings the total to 62 frames, or 1.03 s, past the end of a clip that was started only once.
    fx.step(5);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AssigningADifferentClipStopsItUntilTheNextPlay) {
    auto music = tone("Music", 2.0), sting = tone("Sting", 2.0);
    source->setClip(music);
    source->play();
    fx.step(10);
    source->setClip(sting);
    EXPECT_FALSE(source->isPlaying());
    fx.step(5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip(), sting);
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // Had the new clip carried on from where the old one was, 10 frames in, only 1.83 s of it
    // would be left and it would have ended by now.
    fx.stepSeconds(1.9);
    EXPECT_TRUE(source->isPlaying()) << "the new clip plays from its beginning";
}

TEST_F(AudioSourceTest, WithACrossFadeTheOldClipFadesOutWhileTheNewOneFadesIn) {
    source->setCrossFade(0.5f);
    source->setLoop(true);
    auto music = tone("Music", 2.0), chase = tone("Chase", 2.0);
    source->setClip(music);
    source->play();
    fx.step(10);
    std::vector<int16_t> out;
    // The device writes into this local vector until the capture is set back to null, which has to
    // happen before the vector goes out of scope.
    audio().device().setCapture(&out);
    // The switch keeps the clip rules: the source stops, the next play starts the new clip.
    source->setClip(chase);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().fadesRunning(), 1) << "the old clip fades out on a voice of its own";
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // One fade takes the old clip out and the other brings the new one in.
    EXPECT_EQ(audio().fadesRunning(), 2);
    // Emptying the buffer first leaves just the next frame's samples in it; the copy below keeps
    // them when the buffer is reused.
    out.clear();
    fx.step();
    const std::vector<int16_t> justAfter = out;
    // Longer than the 0.5 s fade, so both fades are over and the new clip plays alone at its full
    // level.
    fx.stepSeconds(0.6);
    EXPECT_EQ(audio().fadesRunning(), 0);
    EXPECT_TRUE(source->isPlaying());
    out.clear();
    fx.step();
    audio().device().setCapture(nullptr);
    ASSERT_FALSE(justAfter.empty());
    // No gap: the two clips together are as loud just after the switch as the new one alone.
    auto level = [](const std::vector<int16_t>& v) {
        double sum = 0;
        for (int16_t x : v) sum += static_cast<double>(x) * x;
        return std::sqrt(sum / static_cast<double>(v.size()));
    };
    // One frame is about a thirtieth of the fade, so a new clip fading in with nothing beneath it
    // would still be far below this level.
    EXPECT_GT(level(justAfter), 0.8 * level(out));
}

TEST_F(AudioSourceTest, LoopingClipPlaysOnPastItsLengthUntilStopped) {
    source->setLoop(true);
    source->setClip(tone("Loop", 0.25));
    source->play();
    // Eight times the clip's length.
    fx.stepSeconds(2.0);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    fx.step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SilenceIsCountedButNotMixedAndAClipAfterItStillEndsOnTime) {
    const double busy = audio().mixerBusySeconds();
    fx.stepSeconds(5.0);
    // Compared exactly, because an idle mixer must not add even one frame to the count.
    EXPECT_EQ(audio().mixerBusySeconds(), busy) << "nothing plays: nothing to mix";
    source->setClip(tone("Half", 0.5));
    source->play();
    fx.stepSeconds(0.5 - 2 * fx.frameTime);
    EXPECT_TRUE(source->isPlaying());
    fx.step(3);
    EXPECT_FALSE(source->isPlaying());
    // The mixer ran for the clip and a short tail after it, then stopped again.
    fx.stepSeconds(2.0);
    const double ran = audio().mixerBusySeconds() - busy;
    EXPECT_GT(ran, 0.5);
    // Leaves less than 0.2 s for the tail after the half-second clip.
    EXPECT_LT(ran, 0.7);
    fx.stepSeconds(2.0);
    EXPECT_DOUBLE_EQ(audio().mixerBusySeconds() - busy, ran);
    // A looping voice keeps it running until it is stopped.
    source->setLoop(true);
    // The source still holds the half-second clip, so three seconds of mixing can only come from
    // looping it.
    source->play();
    fx.stepSeconds(3.0);
    EXPECT_GT(audio().mixerBusySeconds() - busy - ran, 2.9);
}

TEST_F(AudioSourceTest, SoundsKeepPlayingWhileTheTimeScaleIsZero) {
    source->setClip(tone("Clip", 0.5));
    source->play();
    fx.engine().setTimeScale(0.0f);
    fx.stepSeconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    // Brings the total to 0.55 s, past the clip's 0.5 s, although scaled time has stood still.
    fx.stepSeconds(0.15);
    EXPECT_FALSE(source->isPlaying()) << "unscaled time runs the mix";
}

TEST_F(AudioSourceTest, OneShotsOverlapLeaveTheClipAloneAndEndOnTheirOwn) {
    auto step = tone("Step", 0.3);
    auto held = tone("Held", 3.0);
    source->setClip(held);
    source->playOneShot(step);
    fx.step(6);
    source->playOneShot(step, 0.5f);
    EXPECT_EQ(source->clip(), held);
    // The held clip was never started; running one-shots alone make the source count as playing.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio().oneShotsPlaying(), 2);
    // Now 0.32 s after the first one-shot and 0.22 s after the second, which began 0.1 s later and
    // has 0.08 s left.
    fx.stepSeconds(0.3 - 6 * fx.frameTime + 0.02);
    EXPECT_EQ(audio().oneShotsPlaying(), 1) << "the first one-shot ended after its length";
    fx.stepSeconds(0.15);
    EXPECT_EQ(audio().oneShotsPlaying(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopAndANewClipCutTheOneShots) {
    auto step = tone("Step", 1.0);
    source->playOneShot(step);
    source->playOneShot(step);
    source->stop();
    // No frame has been stepped since the one-second sounds started, so they can only have been
    // cut, not run out.
    EXPECT_EQ(audio().oneShotsPlaying(), 0);
    source->playOneShot(step);
    source->setClip(tone("Other", 1.0));
    EXPECT_EQ(audio().oneShotsPlaying(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsBeyondThePoolCutTheOldest) {
    auto step = tone("Step", 5.0);
    // The count has to stay above the default oneShotVoices, or the limit is not reached. The
    // five-second sound keeps any voice from ending by itself.
    for (int i = 0; i < 40; ++i) source->playOneShot(step);
    EXPECT_EQ(audio().oneShotsPlaying(), AudioSystemSettings{}.oneShotVoices);
    fx.step();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, HiddenOrDisabledSourcesAreSilent) {
    source->setClip(tone("Clip", 2.0));
    source->play();
    source->gameObject().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Neither call may start a voice while the object is inactive.
    source->play();
    source->playOneShot(source->clip());
    EXPECT_FALSE(source->isPlaying());
    // The object is shown again before the component is disabled, so each of the two conditions is
    // tested by itself.
    source->gameObject().setActive(true);
    source->setEnabled(false);
    source->play();
    EXPECT_FALSE(source->isPlaying());
    source->setEnabled(true);
    source->play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ListenerVolumeIsClampedReachesTheMixAndOutlastsSceneLoads) {
    audio().setListenerVolume(0.25f);
    EXPECT_FLOAT_EQ(audio().device().listenerGain(), 0.25f);
    audio().setListenerVolume(1.7f);
    EXPECT_FLOAT_EQ(audio().listenerVolume(), 1.0f);
    audio().setListenerVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio().device().listenerGain(), 0.0f);

    ASSERT_TRUE(
        fx.loadJson(R"({"objects": [{"id": "ear", "name": "Ear", "components": [{"type": "AudioListener"}]}]})"));
    fx.step();
    // The last value set, -1, was clamped to 0, and loading a scene with a listener of its own
    // does not reset it.
    EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.0f);
}

TEST_F(AudioSourceTest, SceneSourcesResolveRecordedClipsAndPlayOnAwake) {
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
        {"id": "radio", "name": "Radio", "components": [
            {"type": "AudioSource", "clip": "MenuMusic", "loop": true, "playOnAwake": true, "volume": 0.5}]},
        {"id": "feet", "name": "Feet", "components": [{"type": "AudioSource", "clip": "Step_Wood_1"}]}]})"));
    fx.step();
    auto* radio = fx.find("Radio")->getComponent<AudioSource>();
    auto* feet = fx.find("Feet")->getComponent<AudioSource>();
    ASSERT_TRUE(radio->clip());
    EXPECT_EQ(radio->clip()->name(), "MenuMusic");
    EXPECT_TRUE(radio->isPlaying());
    EXPECT_FLOAT_EQ(radio->volume(), 0.5f);
    ASSERT_TRUE(feet->clip());
    // It has a clip but does not ask for playOnAwake, so it stays silent.
    EXPECT_FALSE(feet->isPlaying());
}

TEST_F(AudioSourceTest, BadClipNamesFailTheSceneLoadWithTheName) {
    struct Case {
        const char* clip;
        const char* expected;
    };
    const Case cases[] = {
        {"NoSuchClip", "no audio clip 'NoSuchClip'"},   // missing file
        {"../scenes/list", "is not a valid clip name"}, // no way out of the audio folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // The name is pasted into the JSON unescaped, so the cases must not contain quotes or
        // backslashes.
        const std::string scene = std::string(R"({"objects": [{"id": "a", "name": "A", "components": [)") +
                                  R"({"type": "AudioSource", "clip": ")" + c.clip + R"("}]}]})";
        LoadResult r = fx.engine().loadSceneFromJson(scene, "Bad");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.message().find(c.expected), std::string::npos) << r.message();
    }
}

TEST_F(AudioSourceTest, SourceSettingsOutOfRangeFailTheSceneLoad) {
    // A source volume out of range is refused with an error that names the field, whereas the
    // listener volume is clamped.
    LoadResult r = fx.engine().loadSceneFromJson(
        R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "AudioSource", "volume": 3}]}]})", "Bad");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("volume"), std::string::npos) << r.message();
}

TEST(AudioSystemTest, WindowedRunsTryTheSoundCardAndLogWhichOutputTheyGotOnce) {
    // Created before the audio system, because the line naming the output is logged while that is
    // being constructed.
    LogCapture log;
    Engine engine;
    AudioSystem audio(engine, AudioSystemSettings{false});
    // CI has no sound card and gets the loopback device; a developer's machine may have one.
    const int device = log.countContaining("Audio: playing on the sound device");
    const int loopback =
        log.count("Audio: no sound device could be opened; rendering the loopback device by game time");
    EXPECT_EQ(device + loopback, 1);
    EXPECT_EQ(audio.output(), device ? AudioOutput::Device : AudioOutput::Loopback);
}

} // namespace
} // namespace sneak
