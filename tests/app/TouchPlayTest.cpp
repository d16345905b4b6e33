// The fair test player on a phone held in landscape: it has only the screen, so it moves, looks,
// runs, pushes doors open and works the door button by touches where the controls are drawn, and
// it still wins the first level.

#include "app/autopilot/Autopilot.h"
#include "engine/core/Engine.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/TouchPad.h"
#include "engine/input/TouchStick.h"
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
    /// Frames in which a finger held the move stick, and the look pad or stick.
    int stickFrames;
    int lookFrames;
};

/// Whether the control `name` of the shown touch set is held by a finger in this frame.
bool held(Scene& scene, const char* set, const char* name) {
    GameObject* controls = scene.find(set, true);
    if (!controls || !controls->activeInHierarchy()) return false;
    for (Transform* child : controls->transform().children()) {
        if (child->gameObject().name() != name) continue;
        if (auto* stick = child->gameObject().getComponent<TouchStick>()) return stick->isHeld();
        if (auto* pad = child->gameObject().getComponent<TouchPad>()) return pad->isHeld();
    }
    return false;
}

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
    const char* set = scheme == 0 ? "DualTouchControls" : "MobileJoystick1";
    const char* look = scheme == 0 ? "LookPad" : "LookStick";
    int stickFrames = 0, lookFrames = 0;
    Input& input = *fx.engine().service<Input>();
    fx.stepUntil(
        [&] {
            Scene& scene = fx.engine().activeScene();
            stickFrames += held(scene, set, "MoveStick") ? 1 : 0;
            lookFrames += held(scene, set, look) ? 1 : 0;
            // Nothing but touches moves the player: the door key stays up.
            EXPECT_FALSE(input.getKey("e"));
            return pilot->outcome() != autopilot::Outcome::None;
        },
        600 * 60);
    pilot->finish();
    return {pilot->outcome(), pilot->report(), stickFrames, lookFrames};
}

TEST(TouchPlayTest, TheFairPlayerWinsLevelOneOnAPhoneByTouchAloneInBothSchemes) {
    for (int scheme : {0, 1}) {
        SCOPED_TRACE(scheme == 0 ? "swipe scheme" : "joystick scheme");
        PhoneRun run = playOnAPhone(scheme, 1);
        EXPECT_EQ(run.outcome, autopilot::Outcome::Won) << run.report;
        // Walking and looking take a finger on the controls for most of the way.
        EXPECT_GT(run.stickFrames, 300) << run.report;
        EXPECT_GT(run.lookFrames, 300) << run.report;
    }
}

} // namespace
