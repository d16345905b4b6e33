// The desktop side of a level: the held mouse and its look, the pause panel, the keys for the
// on-screen buttons, the controls card, and the touch sets faded until a touch.

#include "tests/game/level/FirstPersonControllerTest.h"

#include "engine/input/Input.h"
#include "engine/input/TouchStick.h"
#include "engine/ui/Image.h"
#include "game/PrefKeys.h"
#include "game/doors/DoorControl.h"
#include "game/level/DesktopControls.h"

#include <cmath>
#include <string>

namespace sneak::testing {
namespace {

// Splices a pause panel, two cards, a touch-only image and a DesktopControls component into the
// shared level text and loads the result as level 4. The tests then feed keys, mouse motion and
// touches into the engine's Input, step frames, and read back the capture flag, the time scale,
// the shown panels and the image colours. load() has to run before desktop or player() is used,
// and whatever should be in force at the start, such as introShown, a stored sensitivity or the
// mobile flag, is set before it.
class DesktopControlsTest : public FirstPersonControllerTest {
protected:
    void load() {
        std::string text = LevelFixture::levelText();
        // The last closing bracket is taken as the end of the object list. The text is cut there,
        // the new objects follow after a comma, and the literal closes the list and the document
        // again.
        size_t end = text.rfind(']');
        text = text.substr(0, end) + R"(,
    {"id": "pause", "name": "PausePanel"},
    {"id": "hint", "name": "ControlsCard"},
    {"id": "levelCard", "name": "LevelCard", "active": )" +
               std::string(introShown ? "true" : "false") + R"(},
    {"id": "runTouch", "name": "RunTouch", "components": [{"type": "Image", "color": [1, 1, 1, 0.45]}]},
    {"name": "Desktop", "components": [{"type": "DesktopControls",
      "Player": {"ref": "#player", "component": "FirstPersonController"}, "PausePanel": "#pause", "HintCard": "#hint",
      "HintSeconds": 12, "IntroCard": "#levelCard", "TouchOnlyControls": ["#runTouch"]}]}
  ]
})";
        ASSERT_TRUE(fx->loadJson(text, 4));
        desktop = fx->object("Desktop").getComponent<DesktopControls>();
        ASSERT_NE(desktop, nullptr);
    }
    Input& input() { return *fx->engine().service<Input>(); }
    // The press and the release each get a frame of their own, so two taps of the same key in a
    // row count as two presses.
    void tap(const char* key) {
        input().keyDown(key);
        fx->step();
        input().keyUp(key);
        fx->step();
    }
    // For a turn about y alone, y and w are the sine and cosine of half the angle, so the arc
    // tangent is doubled: a turn of 20 degrees gives 10, then 20. This holds as long as the body
    // has no pitch or roll.
    float yaw() {
        Quat q = player().transform().localRotation();
        return 2.0f * std::atan2(q.y, q.w) * kRadToDeg;
    }

    DesktopControls* desktop = nullptr;
    bool introShown = false;
};

TEST_F(DesktopControlsTest, TheHeldMouseTurnsTheViewByItsMotionTimesTheStoredSensitivity) {
    // Stored values are limited to the range 0.2 to 3: 10 acts as 3 and 0.01 as 0.2, while 2 is
    // used as it is.
    struct Case {
        const char* stored; // "" none
        float sensitivity;
    } cases[] = {{"", 1.0f}, {"2", 2.0f}, {"10", 3.0f}, {"0.01", 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored ") + c.stored);
        // A written value stays stored for the following passes, so the case with nothing stored
        // has to come first.
        if (*c.stored) fx->prefs().setFloat(prefkeys::kMouseSensitivity, std::stof(c.stored));
        load();
        fx->step();
        ASSERT_TRUE(input().mouseCaptured());
        float before = yaw();
        input().mouseMove(100.0f, 0.0f);
        // A held button drags as well: a held mouse adds nothing for it.
        input().mouseButton(0, true);
        fx->step();
        input().mouseButton(0, false);
        fx->step();
        // The yaw is read after both the press and the release frame, so a turn added by dragging
        // in either would show as a surplus. With a sensitivity of 2 the view turns by 200 times
        // the degrees per pixel.
        EXPECT_NEAR(yaw() - before, 100.0f * MouseLook::kMouseDegreesPerPixel * c.sensitivity, 1e-2f);
    }
}

TEST_F(DesktopControlsTest, EscapePausesAndLetsGoOfTheMouseTabOpensTheTasksAndTheEndOfPlayLetsGo) {
    load();
    fx->step();
    EXPECT_TRUE(input().mouseCaptured());
    EXPECT_FALSE(fx->shown("PausePanel"));

    tap("escape");
    EXPECT_TRUE(desktop->paused());
    EXPECT_TRUE(fx->shown("PausePanel"));
    EXPECT_EQ(fx->engine().timeScale(), 0.0f);
    EXPECT_FALSE(input().mouseCaptured());
    // Tab does nothing while paused; Escape goes back to play.
    tap("tab");
    EXPECT_FALSE(fx->shown("TaskPanel"));
    tap("escape");
    EXPECT_FALSE(fx->shown("PausePanel"));
    EXPECT_EQ(fx->engine().timeScale(), 1.0f);
    EXPECT_TRUE(input().mouseCaptured());

    tap("tab");
    EXPECT_TRUE(fx->shown("TaskPanel"));
    EXPECT_FALSE(input().mouseCaptured());
    tap("escape"); // closes the task panel, opens no pause
    EXPECT_FALSE(fx->shown("TaskPanel"));
    EXPECT_FALSE(desktop->paused());
    EXPECT_TRUE(input().mouseCaptured());

    player().GameOver();
    // The mouse is let go in the frame after the catch, so one frame runs before the check.
    fx->step();
    EXPECT_FALSE(input().mouseCaptured());
    tap("escape");
    EXPECT_FALSE(desktop->paused());
}

TEST_F(DesktopControlsTest, AFullScreenAdvertLetsGoOfTheMouseUntilItCloses) {
    load();
    fx->step();
    ASSERT_TRUE(input().mouseCaptured());
    // A full-screen advert stops game time while it is up (as the ad networks' stand-ins do);
    // its close button needs the cursor, and E presses nothing behind it.
    fx->engine().setTimeScale(0.0f);
    fx->step();
    EXPECT_FALSE(input().mouseCaptured());
    fx->engine().setTimeScale(1.0f);
    fx->step();
    EXPECT_TRUE(input().mouseCaptured());
}

TEST_F(DesktopControlsTest, ThePausePanelsRestartAndMenuAreTheLevelsOwnWithTheirAdRequests) {
    startAdManager();
    load();
    // Pausing first sets the time scale to 0, so the later check for 1 shows that leaving the
    // paused level starts time again.
    desktop->TogglePause();
    desktop->RestartLevel();
    fx->step(2);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(fx->engine().activeScene().name(), "4");
    EXPECT_EQ(fx->engine().timeScale(), 1.0f);
    // The restart replaced the scene, so desktop is looked up afresh by load(). The request count
    // carries on, which is why the menu brings it to 2.
    load();
    desktop->TogglePause();
    desktop->GoToMenu();
    fx->step(2);
    EXPECT_EQ(interstitials(), 2);
    EXPECT_EQ(fx->engine().activeScene().name(), "LevelSelect");
    EXPECT_FALSE(input().mouseCaptured());
}

TEST_F(DesktopControlsTest, EPressesTheShownDoorButton) {
    load();
    DoorControl& front = *fx->object("FrontDoor").getComponent<DoorControl>();
    fx->walkTo(69.0f);
    ASSERT_TRUE(fx->shown("DoorButton"));
    tap("e");
    EXPECT_TRUE(front.IsOpen);
    tap("e");
    EXPECT_FALSE(front.IsOpen);
}

TEST_F(DesktopControlsTest, TheControlsCardShowsInTheFirstLevelPlayedForTwelveSeconds) {
    load();
    EXPECT_TRUE(fx->shown("ControlsCard"));
    fx->stepSeconds(11.9);
    EXPECT_TRUE(fx->shown("ControlsCard"));
    fx->stepSeconds(0.2);
    EXPECT_FALSE(fx->shown("ControlsCard"));
    // That the card has been shown is remembered beyond the scene, so a second load leaves it
    // hidden.
    load();
    EXPECT_FALSE(fx->shown("ControlsCard"));
}

TEST_F(DesktopControlsTest, TheControlsCardWaitsForTheLevelCard) {
    introShown = true;
    load();
    // These three seconds must not count towards the card's twelve. If they did, it would be gone
    // nine seconds after appearing, and the check after 11.9 seconds would fail.
    fx->stepSeconds(3.0);
    EXPECT_FALSE(fx->shown("ControlsCard"));
    fx->object("LevelCard").setActive(false);
    fx->step();
    EXPECT_TRUE(fx->shown("ControlsCard"));
    fx->stepSeconds(11.9);
    EXPECT_TRUE(fx->shown("ControlsCard"));
}

TEST_F(DesktopControlsTest, TheTouchSetsAndTouchOnlyButtonsAreNotDrawnUntilTheFirstTouchAndStayActive) {
    load();
    fx->step(150); // past the level's control refresh
    TouchStick& stick = *fx->object("MoveStick").getComponent<TouchStick>();
    Image& run = *fx->object("RunTouch").getComponent<Image>();
    const float alpha = 0.5f; // the stick's default colour
    // The set stays active and only its alpha is 0, so it can still take the first touch.
    EXPECT_TRUE(fx->object("DualTouchControls").activeSelf());
    EXPECT_EQ(stick.color.a, 0.0f);
    EXPECT_EQ(run.color.a, 0.0f);
    // A touch anywhere brings back each control's own alpha, 0.5 for the stick and 0.45 for the
    // image, not one common value.
    input().touchBegin(7, Vec2(100.0f, 600.0f));
    fx->step();
    EXPECT_EQ(stick.color.a, alpha);
    EXPECT_FLOAT_EQ(run.color.a, 0.45f);
}

TEST_F(DesktopControlsTest, OnAPhoneThePauseButtonAndTheBackGesturePauseAndNothingElseChanges) {
    // Set before load(), so the level already starts as on a phone.
    static_cast<HeadlessAppServices&>(fx->engine().app()).setMobile(true);
    load();
    fx->step(3);
    EXPECT_FALSE(input().mouseCaptured());
    EXPECT_FALSE(fx->shown("ControlsCard"));
    EXPECT_EQ(fx->object("MoveStick").getComponent<TouchStick>()->color.a, 0.5f);
    tap("escape");
    EXPECT_FALSE(fx->shown("PausePanel"));

    // The system's back gesture opens the pause panel and closes it again.
    tap("back");
    EXPECT_TRUE(fx->shown("PausePanel"));
    EXPECT_EQ(fx->engine().timeScale(), 0.0f);
    tap("back");
    EXPECT_FALSE(fx->shown("PausePanel"));
    EXPECT_EQ(fx->engine().timeScale(), 1.0f);

    // The HUD's pause button, and Resume.
    desktop->TogglePause();
    EXPECT_TRUE(fx->shown("PausePanel"));
    desktop->Resume();
    EXPECT_FALSE(fx->shown("PausePanel"));

    // With the task panel open, back closes it first.
    player().OpenTasks();
    // One press closes only the task panel; the pause panel must not open in its place.
    tap("back");
    EXPECT_FALSE(player().m_TaskPanel->activeSelf());
    EXPECT_FALSE(fx->shown("PausePanel"));
}

} // namespace
} // namespace sneak::testing
