/*
 * Steps a real Engine frame by frame and checks that coroutine sequences and delayed calls follow
 * scaled game time and end with the behaviour that owns them. Apart from the test that starts a
 * sequence in awake, the tests make a Waiter, step one frame, start a sequence or delayed call,
 * and then step further. The coroutines and callbacks record their progress in public fields, and
 * the scheduler's counts show what is still running or pending.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace sneak;

namespace {

class Waiter : public Behaviour {
public:
    int parts = 0;
    double resumedAt = -1;
    int calls = 0;
    std::vector<double> callTimes;
    Sequence waitFour() {
        ++parts;
        co_await wait(4.0);
        ++parts;
        resumedAt = time().time;
    }
    Sequence forever() {
        // Has no end of its own, so it stops only when something outside ends it. The count is one
        // from the starting call plus one for each later frame in which it resumes.
        for (;;) {
            ++parts;
            co_await nextFrame();
        }
    }
    void Tick() { callTimes.push_back(time().time); }
    void Once() { ++calls; }
};

/// Starts its sequence on creation, before its first onEnable.
class EarlyStarter : public Behaviour {
public:
    int parts = 0;
    void awake() override { startSequence(run()); }
    Sequence run() {
        ++parts;
        co_await nextFrame();
        ++parts;
    }
};

struct SequenceTest : ::testing::Test {
    Engine engine;
    Waiter& make(const char* name = "w") { return engine.activeScene().createObject(name).addComponent<Waiter>(); }
    // The step is fixed, so frame counts convert directly to seconds: 60 frames are one second.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.step(dt);
    }
};

} // namespace

TEST_F(SequenceTest, FirstPartRunsInsideTheStartingCall) {
    Waiter& w = make();
    frames(1);
    w.startSequence(w.waitFour());
    EXPECT_EQ(w.parts, 1);
}

TEST_F(SequenceTest, FourSecondWaitResumesOnTheFirstFrameAtOrAfterFourSeconds) {
    Waiter& w = make();
    frames(1);
    double started = engine.time().time;
    w.startSequence(w.waitFour());
    int n = 0;
    // The frame limit, about 16.7 seconds of game time, keeps a sequence that never resumes from
    // hanging the test.
    while (w.parts < 2 && n < 1000) {
        frames(1);
        ++n;
        if (w.parts < 2) {
            // While the sequence still waits, less than four seconds may have passed. The small
            // tolerance absorbs rounding from adding 1/60 many times.
            EXPECT_LT(engine.time().time - started, 4.0 - 1e-6);
        }
    }
    ASSERT_EQ(w.parts, 2);
    EXPECT_GE(w.resumedAt - started, 4.0 - 1e-6);
    EXPECT_LT(w.resumedAt - started, 4.0 + 1.0 / 60.0);
}

TEST_F(SequenceTest, WaitsStandStillAtTimeScaleZero) {
    Waiter& w = make();
    frames(1);
    w.startSequence(w.waitFour());
    engine.setTimeScale(0.0f);
    frames(600);
    EXPECT_EQ(w.parts, 1);
    engine.setTimeScale(1.0f);
    // Four seconds are 240 frames; the extra one allows for rounding in the summed time.
    frames(241);
    EXPECT_EQ(w.parts, 2);
}

TEST_F(SequenceTest, ThirtySecondPauseMovesARepeatingCallByThirtySeconds) {
    Waiter& w = make();
    frames(1);
    // The second call would fall due at 320 seconds, far beyond this run, so exactly one is
    // expected.
    w.invokeRepeating(&Waiter::Tick, 80.0f, 240.0f);
    double unscaledStart = engine.time().unscaledTime;
    frames(60 * 10);
    engine.setTimeScale(0.0f);
    frames(60 * 30);
    engine.setTimeScale(1.0f);
    frames(60 * 75);
    ASSERT_EQ(w.callTimes.size(), 1u);
    // Due at 80 s of game time: 110 s of wall time with the pause.
    EXPECT_NEAR(engine.time().unscaledTime - unscaledStart, 115.0, 0.05);
    // Game time advances 10 + 0 + 75 = 85 seconds, so subtracting 85 gives the game time at which
    // the call was set up.
    EXPECT_NEAR(w.callTimes[0] - (engine.time().time - 85.0), 80.0, 0.05);
}

TEST_F(SequenceTest, DelayedCallsCanBeCancelledByMethod) {
    Waiter& w = make();
    frames(1);
    w.invoke(&Waiter::Once, 1.0f);
    // Has the same owner and due time as the cancelled call, so its arrival shows that cancelling
    // picks out one method.
    w.invoke(&Waiter::Tick, 1.0f);
    w.cancelInvoke(&Waiter::Once);
    frames(120);
    EXPECT_EQ(w.calls, 0);
    EXPECT_EQ(w.callTimes.size(), 1u);
}

TEST_F(SequenceTest, DestroyingTheOwnerMidWaitEndsTheSequence) {
    Waiter& w = make();
    frames(1);
    w.startSequence(w.waitFour());
    w.invoke(&Waiter::Once, 2.0f);
    engine.destroy(&w.gameObject());
    // From here on only the scheduler is asked, since w refers to a component of the destroyed
    // object.
    frames(1);
    EXPECT_EQ(engine.scheduler().runningSequenceCount(), 0u);
    frames(300);
    EXPECT_EQ(engine.scheduler().pendingCallCount(), 0u);
}

TEST_F(SequenceTest, HidingTheOwnerEndsItsSequences) {
    Waiter& w = make();
    frames(1);
    w.startSequence(w.forever());
    frames(3);
    int parts = w.parts;
    w.gameObject().setActive(false);
    // Read without a step in between, so the sequence must end inside setActive itself.
    EXPECT_EQ(engine.scheduler().runningSequenceCount(), 0u);
    w.gameObject().setActive(true);
    frames(3);
    EXPECT_EQ(w.parts, parts);
}

TEST_F(SequenceTest, ASequenceMadeByOneBehaviourCanBeOwnedByAnother) {
    Waiter& maker = make("maker");
    Waiter& owner = make("owner");
    frames(1);
    owner.startSequence(maker.forever());
    frames(2);
    // One part from the starting call and one from each of the two frames.
    EXPECT_EQ(maker.parts, 3);
    // The owner's end stops it; the maker's does not.
    owner.setEnabled(false);
    frames(2);
    EXPECT_EQ(maker.parts, 3);
}

TEST_F(SequenceTest, ASequenceCanStartInsideAwake) {
    auto& e = engine.activeScene().createObject("early").addComponent<EarlyStarter>();
    frames(1);
    // The wait for the next frame must not finish within this first step, even though the sequence
    // began in awake.
    EXPECT_EQ(e.parts, 1);
    frames(1);
    EXPECT_EQ(e.parts, 2);
}
