// The fair test player on a phone held in landscape: it has only the screen, so it moves, looks,
// runs, pushes doors open and works the door button by touches where the controls are drawn, and
// it still wins the first level.

#include "app/autopilot/Autopilot.h"
#include "engine/core/Engine.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "game/PrefKeys.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct PhoneRun {
    autopilot::Outcome outcome;
    std::string report;
    int touches;
};

/// Plays level 1 on a 915 x 412 point phone (2.625 px per point) in `scheme` with `seed`.
PhoneRun playOnAPhone(int scheme, uint32_t seed) {
    autopilot::Autopilot* pilot = nullptr;
    SceneFixture fx([&](Engine& e) {
        registerGameTypes(e.registry());
        pilot = &e.addService(std::make_unique<autopilot::Autopilot>(e, autopilot::Mode::Fair, seed));
    });
    fx.app().setMobile(true);
    fx.app().setScreenSize({2402.0f, 1081.0f});
    fx.app().setPixelsPerPoint(2.625f);
    PrefsStore& prefs = *fx.engine().service<PrefsStore>();
    prefs.setInt(prefkeys::kControlType, scheme);
    EXPECT_TRUE(fx.engine().loadSceneNow("1").ok());
    // Count the fingers that come down: a touch-only player touches the screen all the time.
    int touches = 0;
    Input& input = *fx.engine().service<Input>();
    int before = 0;
    fx.stepUntil(
        [&] {
            int now = input.touchCount();
            if (now > before) touches += now - before;
            before = now;
            // Nothing but touches moves the player: the keys stay up.
            EXPECT_FALSE(input.getKey("e"));
            return pilot->outcome() != autopilot::Outcome::None;
        },
        600 * 60);
    pilot->finish();
    return {pilot->outcome(), pilot->report(), touches};
}

TEST(TouchPlayTest, TheFairPlayerWinsLevelOneOnAPhoneByTouchAloneInBothSchemes) {
    for (int scheme : {0, 1}) {
        SCOPED_TRACE(scheme == 0 ? "swipe scheme" : "joystick scheme");
        PhoneRun run = playOnAPhone(scheme, 1);
        EXPECT_EQ(run.outcome, autopilot::Outcome::Won) << run.report;
        EXPECT_GT(run.touches, 20) << run.report;
    }
}

} // namespace
