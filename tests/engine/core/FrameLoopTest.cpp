/*
 * Pins down the order and timing of the engine's frame: behaviour callbacks, service hooks, fixed
 * steps, failures, hiding and destruction. Recording behaviours and a recording service write one
 * line per call into a shared list, which the fixture owns and reaches them through a global
 * pointer. Tests step the engine by hand with chosen frame times and then compare or count the
 * lines. Components added to an object of the active scene are woken inside the next step, so they
 * can still be configured after being added.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace sneak;

namespace {

// The behaviours have no way to reach the fixture, so they write through this pointer. It is null
// when no fixture is alive, and note() then drops its line.
std::vector<std::string>* g_record = nullptr;
void note(const std::string& s) {
    if (g_record) g_record->push_back(s);
}

// The label is put in front of each line when the callback runs, so it may be set after the
// component is added, as long as that is before the next step.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    void awake() override { note(label + ".awake"); }
    void onEnable() override { note(label + ".onEnable"); }
    void onDisable() override { note(label + ".onDisable"); }
    void onDestroy() override { note(label + ".onDestroy"); }
    void start() override {
        note(label + ".start");
        startSequence(run());
    }
    void fixedUpdate() override { note(label + ".fixedUpdate"); }
    void update() override { note(label + ".update"); }
    void lateUpdate() override { note(label + ".lateUpdate"); }
    void onGui() override { note(label + ".onGui"); }
    // Waits before it writes, so a sequence started in start() leaves its first line one frame
    // later. The loop has no end of its own.
    Sequence run() {
        for (;;) {
            co_await nextFrame();
            note(label + ".sequence");
        }
    }
};

/// Throws from the one callback named in `failing`.
class Thrower : public Behaviour {
public:
    std::string failing;
    void awake() override { fail("awake"); }
    void onEnable() override { fail("onEnable"); }
    void start() override { fail("start"); }
    void fixedUpdate() override { fail("fixedUpdate"); }
    void update() override { fail("update"); }
    void lateUpdate() override { fail("lateUpdate"); }
    void onGui() override { fail("onGui"); }

private:
    void fail(const char* callback) const {
        if (failing == callback) throw std::runtime_error("broken");
    }
};

class RecordingService : public EngineService {
public:
    void beginFrame(float) override { note("service.beginFrame"); }
    void sceneReady(Scene&) override { note("service.sceneReady"); }
    void fixedStep(float) override { note("service.fixedStep"); }
    void afterUpdate(float) override { note("service.afterUpdate"); }
    void afterLateUpdate(float) override { note("service.afterLateUpdate"); }
    void guiPass() override { note("service.guiPass"); }
    void endFrame() override { note("service.endFrame"); }
};

struct FrameLoopTest : ::testing::Test {
    // Declared before the engine, so it is destroyed after it.
    std::vector<std::string> record;
    Engine engine;
    FrameLoopTest() {
        g_record = &record;
        engine.addService(std::make_unique<RecordingService>());
        // Most tests step by 0.02 s as well, which makes exactly one fixed step per frame.
        engine.setFixedDeltaTime(0.02f);
    }
    // Runs before the members are destroyed, so callbacks made while the engine is torn down are
    // not recorded.
    ~FrameLoopTest() override { g_record = nullptr; }
};

} // namespace

TEST_F(FrameLoopTest, CallbacksRunInTheFrameOrderAcrossTwoFrames) {
    GameObject& o = engine.activeScene().createObject("o");
    o.addComponent<Recorder>();
    // Frames of exactly one fixed step each.
    engine.step(0.02f);
    engine.step(0.02f);
    std::vector<std::string> expected = {"service.beginFrame", "r.awake", "r.onEnable", "r.start", "r.fixedUpdate",
                                         "service.fixedStep", "r.update", "service.afterUpdate", "r.lateUpdate",
                                         "service.afterLateUpdate", "r.onGui", "service.guiPass", "service.endFrame",
                                         // Second frame: the sequence started in start() resumes after update.
                                         "service.beginFrame", "r.fixedUpdate", "service.fixedStep", "r.update",
                                         "service.afterUpdate", "r.sequence", "r.lateUpdate", "service.afterLateUpdate",
                                         "r.onGui", "service.guiPass", "service.endFrame"};
    // The full list is compared, so a call too many fails as surely as a wrong order. No scene is
    // loaded here, hence no service.sceneReady.
    EXPECT_EQ(record, expected);
}

TEST_F(FrameLoopTest, AFailedCallbackIsLoggedUnderItsOwnNameAndTheFrameGoesOn) {
    for (const char* callback : {"awake", "onEnable", "start", "fixedUpdate", "update", "lateUpdate", "onGui"}) {
        // A new capture for each round, so the counts below see only this round's lines.
        LogCapture log;
        GameObject& o = engine.activeScene().createObject(std::string("o-") + callback);
        Thrower& thrower = o.addComponent<Thrower>();
        thrower.failing = callback;
        // The record is not cleared between rounds. Labelling the healthy neighbour with the
        // callback's name keeps its lines apart from those of earlier rounds.
        o.addComponent<Recorder>().label = callback;
        engine.step(0.02f);
        EXPECT_EQ(log.countContaining(std::string(".") + callback + " failed: broken"), 1) << callback;
        // One frame with one fixed step calls the broken callback once, so a second line with
        // 'failed' would mean that the failure spread or was logged twice.
        EXPECT_EQ(log.countContaining("failed"), 1) << callback;
        // The object's other behaviour had its whole frame.
        EXPECT_EQ(record.back(), "service.endFrame");
        EXPECT_NE(std::find(record.begin(), record.end(), std::string(callback) + ".onGui"), record.end()) << callback;
        engine.destroy(&o);
        // Destruction waits for the end of a frame. This step removes the broken object before the
        // next round creates its own.
        engine.step(0.02f);
    }
}

TEST_F(FrameLoopTest, HiddenObjectsGetNoCallsWhileHidden) {
    GameObject& o = engine.activeScene().createObject("o");
    o.addComponent<Recorder>();
    engine.step(0.02f);
    o.setActive(false);
    // Cleared after hiding, so that lines written by the hiding itself do not count against the
    // frames that follow.
    record.clear();
    engine.step(0.02f);
    engine.step(0.02f);
    for (const auto& r : record) EXPECT_EQ(r.rfind("r.", 0), std::string::npos) << r;
    o.setActive(true);
    // No step lies between showing and this check: onEnable runs inside setActive.
    EXPECT_EQ(record.back(), "r.onEnable");
    engine.step(0.02f);
    EXPECT_NE(std::find(record.begin(), record.end(), "r.update"), record.end());
}

TEST_F(FrameLoopTest, AnObjectMadeHiddenIsNotWokenUntilShown) {
    GameObject& o = engine.activeScene().createObject("o");
    // Hidden before the component is added, so the behaviour has never been awake. Showing the
    // object then wakes it at once, without waiting for a step.
    o.setActive(false);
    o.addComponent<Recorder>();
    engine.step(0.02f);
    EXPECT_EQ(std::count(record.begin(), record.end(), "r.awake"), 0);
    o.setActive(true);
    EXPECT_EQ(std::count(record.begin(), record.end(), "r.awake"), 1);
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    GameObject& o = engine.activeScene().createObject("o");
    o.addComponent<Recorder>();
    // 60 frames of 1/60 s are one second: fifty fixed steps of 0.02 s.
    for (int i = 0; i < 60; ++i) engine.step(1.0f / 60.0f);
    // The fiftieth step falls due just as the last frame reaches 1 s, so time lost to rounding
    // would show here as 49.
    EXPECT_EQ(std::count(record.begin(), record.end(), "r.fixedUpdate"), 50);
    record.clear();
    engine.setTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) engine.step(1.0f / 60.0f);
    EXPECT_EQ(std::count(record.begin(), record.end(), "r.fixedUpdate"), 0);
    // Only the fixed steps stop at scale 0; update still runs once a frame.
    EXPECT_EQ(std::count(record.begin(), record.end(), "r.update"), 60);
}

TEST_F(FrameLoopTest, AFixedStepOfNoLengthIsRefusedWithASentenceAndTheStepStays) {
    // NaN is in the list because it compares false with everything: a test for 'less than or equal
    // to 0' would let it through.
    for (float bad : {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN()}) {
        LogCapture log;
        EXPECT_FALSE(engine.setFixedDeltaTime(bad)) << bad;
        EXPECT_EQ(log.countContaining("(it must be greater than 0); the step stays 0.02 s"), 1) << bad;
        EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.02f);
    }
    EXPECT_TRUE(engine.setFixedDeltaTime(0.01f));
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.01f);
}

TEST_F(FrameLoopTest, CatchUpIsLimitedPerFrame) {
    GameObject& o = engine.activeScene().createObject("o");
    o.addComponent<Recorder>();
    // Gets waking and starting out of the way, so the long frame is measured on a running object.
    engine.step(0.02f);
    record.clear();
    // Without the limit 5 s would ask for 250 steps. 0.333 / 0.02 = 16.65, and only whole steps
    // run.
    engine.step(5.0f);
    // At most 0.333 s of catch-up: 16 steps of 0.02 s.
    EXPECT_EQ(std::count(record.begin(), record.end(), "r.fixedUpdate"), 16);
}

TEST_F(FrameLoopTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject& o = engine.activeScene().createObject("o");
    GameObject& child = engine.activeScene().createObject("child", &o);
    auto& r = child.addComponent<Recorder>();
    r.label = "c";
    engine.step(0.02f);
    Ref<GameObject> ref(&o), childRef(&child);
    engine.destroy(&o);
    // Until the frame ends the object is still there and references to it hold. Afterwards they
    // turn empty by themselves, the child's too, as it goes with its parent.
    EXPECT_TRUE(ref);
    engine.step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(std::count(record.begin(), record.end(), "c.onDestroy"), 1);
    EXPECT_TRUE(engine.activeScene().objects().empty());
}

TEST_F(FrameLoopTest, DelayedDestroyWaitsForScaledTime) {
    GameObject& o = engine.activeScene().createObject("o");
    Ref<GameObject> ref(&o);
    engine.destroy(&o, 0.3f);
    // 14 * 0.02 = 0.28 s is still short of the delay; the fifteenth step reaches 0.30 s.
    for (int i = 0; i < 14; ++i) engine.step(0.02f);
    EXPECT_TRUE(ref);
    engine.step(0.02f);
    EXPECT_FALSE(ref);
}
