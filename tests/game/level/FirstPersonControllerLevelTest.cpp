// The level side of the player: level rules, control sets, task places, the task panel, outcomes,
// progress, pick-ups, the door button, scene changes and broken scene data.

#include "tests/game/level/FirstPersonControllerTest.h"

#include "engine/core/Camera.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "game/PrefKeys.h"
#include "game/doors/DoorControl.h"
#include "game/level/CatchReveal.h"

#include <cmath>
#include <optional>
#include <string>

namespace sneak::testing {
namespace {

// Plays whole levels by entering volumes, pressing buttons and calling the player's methods, then
// checks flags, panels, stored progress and the scene that follows. Most timing checks come in
// pairs, one just before a moment and one just after, and count game time, which stands still
// while the task panel is open. Preferences outlive a level load inside a test, so several loops
// either reset them or depend on the order of their cases. The last tests edit the level text or
// build a bare player to see how missing objects are reported.
enum class Win { Never, AtOnce, After15Seconds };

const char* winName(Win w) { return w == Win::Never ? "never" : w == Win::AtOnce ? "at once" : "after 15 s"; }

// One row holds what a level should do for each way of playing it; the test runs all five ways for
// each row.
struct LevelCase {
    int level;
    Win burn;           // what burning the car does
    bool cutWins;       // cutting the wires wins at once
    bool homeWithMoney; // entering "Home" with only the money wins
};

// Entering "Home" with nothing never wins and with all three tasks done always wins.
const LevelCase kLevels[] = {
    {1, Win::AtOnce, false, false},         // the car is the whole level
    {2, Win::After15Seconds, false, false}, // burn and wait, or all three home
    {3, Win::AtOnce, false, false},         // burn, or all three home
    {4, Win::Never, false, true},           // the money, home
    {5, Win::Never, false, true},           // the money, home
    {6, Win::Never, true, false},           // the wires are the whole level
    {7, Win::After15Seconds, false, false}, // burn and wait, or home with the car done
    {8, Win::Never, false, true},           // the money, home
    {9, Win::After15Seconds, false, false}, // burn and wait, or home with the car done
    {10, Win::Never, false, true},          // the money, home
};

TEST_F(FirstPersonControllerTest, EachLevelIsWonByItsOwnObjectives) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Each way of playing starts from cleared progress and a freshly loaded level, so a win in
        // one cannot pass for a win in the next.
        auto play = [&](const char* what, auto&& events) {
            SCOPED_TRACE(what);
            fx->prefs().setInt(prefkeys::kCompletedLevels, 0);
            ASSERT_TRUE(fx->loadLevel(c.level));
            events();
        };
        // The flag and the stored progress must agree: a win in level 7 stores 7, and without a
        // win the 0 written by play() remains.
        auto expectRecorded = [&](bool won) {
            EXPECT_EQ(player().m_HasWon, won);
            EXPECT_EQ(fx->prefs().getInt(prefkeys::kCompletedLevels), won ? c.level : 0);
        };

        play("burning the car", [&] {
            player().BurnTheCar();
            EXPECT_EQ(player().m_HasWon, c.burn == Win::AtOnce) << winName(c.burn);
            // Together with the next stretch this makes 15.1 seconds, so the delayed win is
            // bracketed between 14.9 and 15.1. A level that wins at once must stay won throughout.
            fx->stepSeconds(14.9);
            EXPECT_EQ(player().m_HasWon, c.burn == Win::AtOnce) << winName(c.burn);
            fx->stepSeconds(0.2);
            expectRecorded(c.burn != Win::Never);
        });
        play("cutting the wires", [&] {
            player().CutTheWires();
            expectRecorded(c.cutWins);
            // Waits out the delay that a burning car has, to show that cutting the wires starts no
            // delayed win.
            fx->stepSeconds(15.1);
            expectRecorded(c.cutWins);
        });
        play("home with nothing", [&] {
            fx->enter("Home");
            expectRecorded(false);
        });
        play("home with the money", [&] {
            fx->enter("MoneyLoot");
            fx->enter("Home");
            expectRecorded(c.homeWithMoney);
        });
        play("home with all three tasks done", [&] {
            fx->enter("MoneyLoot");
            player().CutTheWires();
            player().BurnTheCar();
            // With all three tasks done but before going home, only the levels that win at once
            // are won. Level 2 is still open here, for example, and is won by entering "Home"
            // without waiting for the fire.
            EXPECT_EQ(player().m_HasWon, c.burn == Win::AtOnce || c.cutWins);
            fx->enter("Home");
            expectRecorded(true);
        });
    }
}

TEST_F(FirstPersonControllerTest, TaskMarksShowWhatIsDone) {
    struct Case {
        int level;
        std::vector<const char*> pickUps;
        // The marks expected while the panel is open. A task that does not count in a level shows
        // as done from the start, as the car and the wires do in level 4.
        bool car, wires, item;
    } cases[] = {
        {2, {}, false, false, false},
        {2, {"Gas_Can"}, false, false, true},   // in level 2 the gas can shows the item mark...
        {2, {"MoneyLoot"}, false, false, true}, // ...and so does the money
        {1, {}, false, true, false},            // level 1 needs no wires and no money
        {1, {"Gas_Can"}, false, true, true},
        {6, {"Scissors"}, true, false, true},   // level 6: the scissors are the item
        {6, {"MoneyLoot"}, true, false, false}, // and the money is not
        {4, {}, true, true, false},
        {4, {"MoneyLoot"}, true, true, true},
        {9, {"MoneyLoot", "Scissors"}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.pickUps.size()) + " pick-ups");
        ASSERT_TRUE(fx->loadLevel(c.level));
        // Everything is picked up before the panel opens, as the marks are checked right after the
        // button press with no frame in between.
        for (const char* item : c.pickUps) fx->enter(item);
        ASSERT_TRUE(fx->object("TasksButton").getComponent<Button>()->press());
        EXPECT_TRUE(fx->shown("TaskPanel"));
        EXPECT_EQ(fx->engine().timeScale(), 0.0f);
        EXPECT_EQ(fx->shown("CarTaskMark"), c.car);
        EXPECT_EQ(fx->shown("WiresTaskMark"), c.wires);
        EXPECT_EQ(fx->shown("ItemTaskMark"), c.item);
        ASSERT_TRUE(fx->object("CloseTasksButton").getComponent<Button>()->press());
        EXPECT_FALSE(fx->shown("TaskPanel"));
        EXPECT_EQ(fx->engine().timeScale(), 1.0f);
    }
}

TEST_F(FirstPersonControllerTest, ControlSetFollowsTheStoredSchemeAndIsShownAgainTwoSecondsLater) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool joystick;
    } cases[] = {
        {"nothing stored", std::nullopt, false}, // a fresh installation plays with the swipe scheme
        {"0", 0, false},
        {"1", 1, true},
        {"2", 2, true}, // any value but 0 is the joystick scheme
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With nothing stored the preference is left alone. That case runs first, because a value
        // written by a later one stays for the following loads.
        if (c.stored) fx->prefs().setInt(prefkeys::kControlType, *c.stored);
        ASSERT_TRUE(fx->loadLevel(3));
        auto expectShown = [&](bool swipe, bool joystick) {
            EXPECT_EQ(fx->shown("DualTouchControls"), swipe);
            EXPECT_EQ(fx->shown("MobileJoystick1"), joystick);
        };
        expectShown(!c.joystick, c.joystick);
        // The checks fall at 0.85, 1.1, 1.9 and 2.1 seconds: the set is still there at the first,
        // gone at the second and third, and back at the last.
        fx->stepSeconds(0.85);
        expectShown(!c.joystick, c.joystick);
        fx->stepSeconds(0.25);
        expectShown(false, false);
        fx->stepSeconds(0.8);
        expectShown(false, false);
        fx->stepSeconds(0.2);
        expectShown(!c.joystick, c.joystick);
    }

    // The scheme is read again when the set comes back.
    fx->prefs().setInt(prefkeys::kControlType, 0);
    ASSERT_TRUE(fx->loadLevel(3));
    // At 1.5 seconds the set is hidden, so the scheme changes while neither set shows. At 2.1
    // seconds the joystick must appear although the level began with the swipe set.
    fx->stepSeconds(1.5);
    fx->prefs().setInt(prefkeys::kControlType, 1);
    fx->stepSeconds(0.6);
    EXPECT_FALSE(fx->shown("DualTouchControls"));
    EXPECT_TRUE(fx->shown("MobileJoystick1"));
}

TEST_F(FirstPersonControllerTest, SetUpHidesThePanelsAndTheIntroGoesEightSecondsAfterTheStart) {
    ASSERT_TRUE(fx->loadLevel(2));
    for (const char* hidden : {"GameOverPanel", "TaskPanel", "WinPanel", "CarFire", "GasCanIcon", "ScissorsIcon",
                               "MoneyIcon", "BurnCarButton", "CutWiresButton", "NeedGasCanHint", "NeedScissorsHint",
                               "StartHiddenPanel", "CatchView", "CatchScreen", "DoorButton", "StaminaBar"})
        EXPECT_FALSE(fx->shown(hidden)) << hidden;
    for (const char* shown : {"PlayHud1", "PlayHud2", "PlayHud3", "PlayHud4"}) EXPECT_TRUE(fx->shown(shown)) << shown;
    EXPECT_EQ(player().m_Level, 2);
    EXPECT_FALSE(player().m_IsCaught);

    // 7.9 and then 8.1 seconds bracket the eight. The intro is removed from the scene, not merely
    // hidden, hence the check for existence.
    fx->stepSeconds(7.9);
    EXPECT_TRUE(fx->exists("Intro"));
    fx->stepSeconds(0.2);
    EXPECT_FALSE(fx->exists("Intro"));
}

TEST_F(FirstPersonControllerTest, CarAndWiresOfferTheirButtonOnlyWithTheirItem) {
    struct Place {
        const char* volume;
        const char* item;
        const char* button;
        const char* hint;
    } places[] = {
        {"Car", "Gas_Can", "BurnCarButton", "NeedGasCanHint"},
        {"Wires", "Scissors", "CutWiresButton", "NeedScissorsHint"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.volume);
        ASSERT_TRUE(fx->loadLevel(2));
        // First without the item: the volume shows the hint and no button, and leaving takes the
        // hint away again.
        fx->enter(p.volume);
        EXPECT_TRUE(fx->shown(p.hint));
        EXPECT_FALSE(fx->shown(p.button));
        fx->leave();
        EXPECT_FALSE(fx->shown(p.hint));
        EXPECT_FALSE(fx->shown(p.button));

        // The item has to be picked up before the volume is entered, since entering is what
        // chooses between the hint and the button.
        fx->enter(p.item);
        fx->enter(p.volume);
        EXPECT_FALSE(fx->shown(p.hint));
        EXPECT_TRUE(fx->shown(p.button));
        ASSERT_TRUE(fx->object(p.button).getComponent<Button>()->press());
        EXPECT_FALSE(fx->shown(p.button));
        fx->leave();

        // Done: the place offers nothing any more.
        fx->enter(p.volume);
        EXPECT_FALSE(fx->shown(p.hint));
        EXPECT_FALSE(fx->shown(p.button));
        // Neither task wins level 2 by itself at this point: the fire would need its 15 seconds,
        // and the wires count only together with the other tasks.
        EXPECT_FALSE(player().m_HasWon);
    }
}

TEST_F(FirstPersonControllerTest, TheTaskPanelStopsTheCarBurnAndTheWinPanelCountdowns) {
    ASSERT_TRUE(fx->loadLevel(2));
    player().BurnTheCar();
    EXPECT_TRUE(fx->shown("CarFire"));
    fx->stepSeconds(5.0);

    player().OpenTasks();
    // None of these 30 seconds may count. The fire has burned for 5, so after closing it stands at
    // 14.8 and then at 15.2 seconds, either side of the win.
    fx->stepSeconds(30.0);
    EXPECT_FALSE(player().m_HasWon);
    EXPECT_TRUE(fx->shown("CarFire"));
    player().CloseTasks();
    fx->stepSeconds(9.8);
    EXPECT_FALSE(player().m_HasWon);
    fx->stepSeconds(0.4);
    EXPECT_TRUE(player().m_HasWon);
    EXPECT_FALSE(fx->shown("CarFire"));

    // Won at 15 s of game time: the win panel is due at 19 s, counted in game time.
    fx->stepSeconds(1.0);
    player().OpenTasks();
    fx->stepSeconds(10.0);
    EXPECT_FALSE(fx->shown("WinPanel"));
    player().CloseTasks();
    // Game time goes from 16.2 to 18.7 and then to 19.3 seconds, either side of the moment when
    // the win panel is due.
    fx->stepSeconds(2.5);
    EXPECT_FALSE(fx->shown("WinPanel"));
    fx->stepSeconds(0.6);
    EXPECT_TRUE(fx->shown("WinPanel"));
}

TEST_F(FirstPersonControllerTest, TheTaskPanelStopsTheGameOverCountdown) {
    ASSERT_TRUE(fx->loadLevel(4));
    player().GameOver();
    fx->stepSeconds(1.0);
    player().OpenTasks();
    fx->stepSeconds(10.0);
    EXPECT_TRUE(fx->shown("CatchScreen"));
    EXPECT_FALSE(fx->shown("GameOverPanel"));
    player().CloseTasks();
    // 1.8 and then 2.2 seconds of game time since the catch. The panel is due after two, and the
    // ten seconds on the task panel do not count.
    fx->stepSeconds(0.8);
    EXPECT_FALSE(fx->shown("GameOverPanel"));
    fx->stepSeconds(0.4);
    EXPECT_TRUE(fx->shown("GameOverPanel"));
    EXPECT_FALSE(fx->shown("CatchScreen"));
}

TEST_F(FirstPersonControllerTest, AtTheCatchTheViewTurnsToTheNeighbourAndStaysOnHim) {
    ASSERT_TRUE(fx->loadLevel(4));
    Scene& scene = fx->engine().activeScene();
    // He stands behind the player, a little to the side, feet on the walkway; his parts carry his
    // tag too, as the neighbour's figure does. "Shoulders" marks the point the view aims at.
    GameObject& neighbour = scene.createObject("Neighbour");
    neighbour.setTag("Neighbor");
    GameObject& head = scene.createObject("Shoulders", &neighbour);
    head.setTag("Neighbor");
    head.transform().setLocalPosition(Vec3(0.0f, CatchTurn::kAimHeight, 0.0f));
    // Drops the height and keeps x and z, which gives the point on the floor below the player's
    // pivot.
    const Vec3 feet = player().transform().position() * Vec3(1.0f, 0.0f, 1.0f);
    neighbour.transform().setPosition(feet + Vec3(0.3f, 0.0f, -0.45f));

    Camera* camera = fx->engine().mainCamera();
    ASSERT_NE(camera, nullptr);
    // The angle between the view direction and the line from the camera to the aim point. Rounding
    // can push the cosine slightly past 1, where the arc cosine is not a number, hence the clamp.
    auto degreesOffHim = [&] {
        Vec3 toHim = glm::normalize(head.transform().position() - camera->transform().position());
        float cosine = glm::clamp(glm::dot(camera->transform().forward(), toHim), -1.0f, 1.0f);
        return glm::degrees(std::acos(cosine));
    };
    const float before = degreesOffHim();
    ASSERT_GT(before, 90.0f);

    player().GameOver();
    fx->step(2);
    // A turn the eye follows, not a cut.
    EXPECT_LT(degreesOffHim(), before);
    // After two frames the view must have begun to turn but still be well short of him; a cut
    // would already read close to 0.
    EXPECT_GT(degreesOffHim(), 20.0f);
    fx->step(30);
    EXPECT_LT(degreesOffHim(), 3.0f);
    // Close as he is, the camera has backed away to see him whole (nothing stands behind it here).
    const Vec3 apart = (camera->transform().position() - neighbour.transform().position()) * Vec3(1.0f, 0.0f, 1.0f);
    // Only the distance along the floor counts. He stands about 0.54 m from the player, so the
    // camera has to move back to reach the viewing distance.
    EXPECT_NEAR(glm::length(apart), CatchTurn::kViewDistance, 0.05f);

    // He shifts as he grabs: the view stays on him.
    neighbour.transform().setPosition(feet + Vec3(-0.4f, 0.0f, -0.3f));
    // One frame is enough: once the turn is over the view follows him directly and does not start
    // a second slow turn.
    fx->step();
    EXPECT_LT(degreesOffHim(), 3.0f);
}

// However he comes at the player, the last second shows his face straight ahead at eye height,
// level enough that no ceiling or floor fills the view, and far enough that the near plane cuts
// nothing; "Caught!" and its veil stay clear for the first 0.8 s.
TEST_F(FirstPersonControllerTest, TheCatchHoldsHisFaceInViewBeforeCaughtComesUp) {
    const struct {
        const char* what;
        Vec3 offset; // his feet from the player's, on the walkway
        float yaw;   // his facing, degrees (0: +z)
        float wall;  // a wall this far behind the player's pivot, away from him (0: none) [m]
    } cases[] = {
        {"from behind, a little to the side", {0.3f, 0.0f, -0.45f}, 0.0f, 0.0f},
        {"from the front", {0.0f, 0.0f, 0.45f}, 180.0f, 0.0f},
        // Braking through the player: the bearing is his own facing, not a jittering one.
        {"on the player's own spot", {0.05f, 0.0f, 0.02f}, 90.0f, 0.0f},
        // He walks past along the player's side and catches him on the way: he turns to him.
        {"from the side, walking past", {0.45f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {"close by, the player's back to a wall", {0.0f, 0.0f, 0.3f}, 180.0f, 0.35f},
        {"from the side, the player's back to a wall", {-0.4f, 0.0f, 0.1f}, 150.0f, 0.35f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fx->loadLevel(4));
        Scene& scene = fx->engine().activeScene();
        GameObject& neighbour = scene.createObject("Neighbour");
        neighbour.setTag("Neighbor");
        const Vec3 feet = player().transform().position() * Vec3(1.0f, 0.0f, 1.0f);
        neighbour.transform().setPosition(feet + c.offset);
        neighbour.transform().setRotation(angleAxis(c.yaw, vec3::up));
        Camera* camera = fx->engine().mainCamera();
        ASSERT_NE(camera, nullptr);
        // Taken before the catch as the reference, because the camera may move back but must not
        // rise or sink.
        const float eyeHeight = camera->transform().position().y;
        CatchReveal* veil = fx->engine().activeScene().find("CatchScreen", true)->getComponent<CatchReveal>();
        ASSERT_NE(veil, nullptr);
        // Created under the camera and switched off, so the check after the catch shows that
        // GameOver() itself turns it on.
        GameObject& light = scene.createObject("CatchLight", &camera->gameObject());
        light.setActive(false);
        // The direction from him through the player and beyond, along which the camera backs away.
        // The offset must not be zero, as a zero vector has no direction; even the case on the
        // player's own spot is a few centimetres off.
        const Vec3 away = glm::normalize(-c.offset);
        if (c.wall > 0.0f) {
            GameObject& wall = scene.createObject("Wall");
            wall.addComponent<BoxCollider>().setSize({4.0f, 4.0f, 0.2f});
            // The box is 0.2 m thick, so its centre lies half of that beyond the wanted face: for
            // a wall at 0.35 m the centre is at 0.45 m.
            wall.transform().setPosition(feet + away * (c.wall + 0.1f) + vec3::up * 1.5f);
            wall.transform().setRotation(lookRotation(away, vec3::up));
        }
        const float nearClip = camera->settings.nearClip;

        player().GameOver();
        EXPECT_TRUE(light.activeSelf()) << c.what << ": his face is lit";
        // Starts checking just after the turn has ended; during the turn his face is not yet in
        // the middle of the view.
        fx->stepSeconds(CatchTurn::kTurnTime + 0.05);
        // Twenty frames are a third of a second, and each of them has to meet all the conditions,
        // so a jitter in a single frame is caught too.
        for (int frame = 0; frame < 20; ++frame) {
            const Vec3 eye = camera->transform().position();
            const Vec3 face = neighbour.transform().position() + vec3::up * CatchTurn::kAimHeight;
            const Vec3 forward = camera->transform().forward();
            const Vec3 toFace = face - eye;
            const float off =
                glm::degrees(std::acos(glm::clamp(glm::dot(forward, glm::normalize(toFace)), -1.0f, 1.0f)));
            EXPECT_LT(off, 3.0f) << c.what << ": his face is off the middle of the view";
            // The height component of the unit view direction is the sine of its pitch. Half a
            // degree is allowed on top of the limit.
            EXPECT_LT(std::abs(glm::degrees(std::asin(forward.y))), CatchTurn::kMaxPitch + 0.5f) << c.what;
            EXPECT_NEAR(eye.y, eyeHeight, 0.01f) << c.what << ": the view stays at the player's eye";
            const Vec3 him = neighbour.transform().position();
            const Vec3 apart = (eye - him) * Vec3(1, 0, 1);
            // With open space behind the player, the full viewing distance is required. With a
            // wall there may be no room for it, so the camera only has to stay on the player's
            // side of the wall's face.
            if (c.wall == 0.0f)
                EXPECT_GT(glm::length(apart), CatchTurn::kViewDistance - 0.05f)
                    << c.what << ": he is too close for his hands to show";
            else
                EXPECT_LT(glm::dot(eye - feet, away), c.wall) << c.what << ": the view is in the wall";
            // He faces the view, and neither his leaning head nor his body reaches the near plane.
            const Vec3 facing = neighbour.transform().forward() * Vec3(1, 0, 1);
            // The vector apart points from him to the eye, so a product near 1 means that he faces
            // the view; the bound allows five degrees.
            EXPECT_GT(glm::dot(glm::normalize(facing), glm::normalize(apart)), std::cos(glm::radians(5.0f)))
                << c.what << ": he looks away from the player";
            // The head is taken as a ball in front of his pivot at aim height, since he leans
            // forward. The eye must be farther from it than its radius plus the near plane, or the
            // plane would cut into it.
            const Vec3 head = him + glm::normalize(facing) * CatchTurn::kHeadReach + vec3::up * CatchTurn::kAimHeight;
            EXPECT_GT(glm::distance(eye, head), CatchTurn::kHeadRadius + nearClip - 0.01f)
                << c.what << ": the view is inside his head";
            EXPECT_GT(glm::length(apart), 0.35f + nearClip - 0.01f) << c.what << ": the view is inside his body";
            EXPECT_EQ(veil->shown(), 0.0f) << c.what << ": 'Caught!' hides him";
            fx->step();
        }
        // The turn time, 0.05 seconds and twenty frames have already run. What is added here
        // brings the total to 0.8 + 0.3 = 1.1 seconds after the catch, when the veil should be
        // more than half shown.
        fx->stepSeconds(0.8 - CatchTurn::kTurnTime - 0.05 - 20.0 / 60.0 + 0.3);
        EXPECT_GT(veil->shown(), 0.5f) << c.what << ": 'Caught!' comes up after the pause";
    }
}

TEST_F(FirstPersonControllerTest, CaughtDuringTheCarBurnTheLevelIsStillWonWhenTheFireIsOut) {
    ASSERT_TRUE(fx->loadLevel(2));
    player().BurnTheCar();
    fx->stepSeconds(5.0);

    player().GameOver();
    // The catch takes effect inside the call: the neighbour reads the flag at once.
    EXPECT_TRUE(player().m_IsCaught);
    for (const char* hud : {"PlayHud1", "PlayHud2", "PlayHud3", "PlayHud4"}) EXPECT_FALSE(fx->shown(hud)) << hud;
    EXPECT_TRUE(fx->shown("CatchScreen"));
    EXPECT_TRUE(fx->shown("CatchView"));
    // The catch came 5 seconds into the fire. The game over panel is therefore due at 7 seconds,
    // and the checks fall at 6.9 and 7.1.
    fx->stepSeconds(1.9);
    EXPECT_FALSE(fx->shown("GameOverPanel"));
    fx->stepSeconds(0.2);
    EXPECT_TRUE(fx->shown("GameOverPanel"));
    EXPECT_FALSE(fx->shown("CatchScreen"));
    EXPECT_TRUE(fx->shown("CatchView"));

    fx->stepSeconds(8.0); // 15.1 s after the burn
    EXPECT_TRUE(player().m_HasWon);
    EXPECT_EQ(fx->prefs().getInt(prefkeys::kCompletedLevels), 2);
    EXPECT_FALSE(fx->shown("CarFire"));
    // 19.2 seconds after the burn, past the four seconds between a win and its panel. The win
    // panel comes up although the game over panel is already open.
    fx->stepSeconds(4.1);
    EXPECT_TRUE(fx->shown("WinPanel"));
    EXPECT_TRUE(fx->shown("GameOverPanel"));
}

TEST_F(FirstPersonControllerTest, CompletedLevelsNeverDecreases) {
    fx->prefs().setInt(prefkeys::kCompletedLevels, 5);
    struct Case {
        int level;
        // The progress expected after the win, carried from one case to the next. Starting from 5,
        // level 3 leaves 5, level 7 raises it to 7, and neither level 1 nor a second win of level
        // 7 changes it.
        int stored;
    } wins[] = {{3, 5}, {7, 7}, {1, 7}, {7, 7}};
    for (const Case& c : wins) {
        SCOPED_TRACE("winning level " + std::to_string(c.level));
        ASSERT_TRUE(fx->loadLevel(c.level));
        player().WinGame();
        EXPECT_EQ(fx->prefs().getInt(prefkeys::kCompletedLevels), c.stored);
    }
}

TEST_F(FirstPersonControllerTest, PickUpsShowTheirIconAtOnceAndGoThreeTenthsOfASecondLater) {
    struct Case {
        const char* item;
        const char* icon;
    } cases[] = {{"Gas_Can", "GasCanIcon"}, {"Scissors", "ScissorsIcon"}, {"MoneyLoot", "MoneyIcon"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(fx->loadLevel(5));
        Vec3 at = fx->object(c.item).transform().position();
        // Puts the player at the item's x and lets the physics find the overlap, so the pick-up
        // takes a frame or more and is waited for.
        player().transform().setPosition(Vec3(at.x, 0.95f, 0.0f));
        ASSERT_TRUE(fx->stepUntil([&] { return fx->shown(c.icon); }, 10));
        fx->stepSeconds(0.25);
        EXPECT_TRUE(fx->exists(c.item));
        // 0.35 seconds after the icon appeared, past the delay of 0.3. The item is gone from the
        // scene while its icon stays.
        fx->stepSeconds(0.1);
        EXPECT_FALSE(fx->exists(c.item));
        EXPECT_TRUE(fx->shown(c.icon));
    }
}

TEST_F(FirstPersonControllerTest, OnePressTogglesTheDoorOnceEvenInsideOverlappingDoorVolumes) {
    ASSERT_TRUE(fx->loadLevel(1));
    Button& button = *fx->object("DoorButton").getComponent<Button>();
    DoorControl& front = *fx->object("FrontDoor").getComponent<DoorControl>();
    DoorControl& back = *fx->object("BackDoor").getComponent<DoorControl>();

    fx->walkTo(69.0f); // the front door's volume alone
    EXPECT_TRUE(fx->shown("DoorButton"));
    // Exactly one listener matters: with two, a single press would open the door and close it
    // again at once.
    EXPECT_EQ(button.runtimeListenerCount(), 1u);
    ASSERT_TRUE(button.press());
    EXPECT_TRUE(front.IsOpen);
    ASSERT_TRUE(button.press());
    EXPECT_FALSE(front.IsOpen);

    // The volume entered last decides, so the button now works the back door. Its listener
    // replaces the earlier one and is not added to it.
    fx->walkTo(71.5f); // both volumes
    EXPECT_EQ(button.runtimeListenerCount(), 1u);
    ASSERT_TRUE(button.press());
    EXPECT_TRUE(back.IsOpen);
    EXPECT_FALSE(front.IsOpen);

    // Leaving either volume clears the door and the button.
    fx->walkTo(74.0f);
    EXPECT_FALSE(fx->shown("DoorButton"));
    EXPECT_EQ(button.runtimeListenerCount(), 0u);
    // With no door chosen the call does nothing, so the back door stays as it was, open.
    player().ControlDoor();
    EXPECT_TRUE(back.IsOpen);

    // Coming back from the far side, the player enters the front door's volume anew while still
    // near the back door, so this time the button works the front door.
    fx->walkTo(71.5f);
    EXPECT_TRUE(fx->shown("DoorButton"));
    ASSERT_TRUE(button.press());
    EXPECT_TRUE(front.IsOpen);
    fx->leave();
    EXPECT_FALSE(fx->shown("DoorButton"));
    EXPECT_EQ(button.runtimeListenerCount(), 0u);
}

TEST_F(FirstPersonControllerTest, AfterTheCatchOrTheWinThePlayerNoLongerWalksLooksJumpsOrUsesDoors) {
    auto& cross = *fx->engine().service<CrossPlatformInputManager>();
    fx->prefs().setInt(prefkeys::kControlType, 1); // the look reads the cross-platform input
    for (bool caught : {true, false}) {
        SCOPED_TRACE(caught ? "caught" : "won");
        ASSERT_TRUE(fx->loadLevel(4));
        // The player has to stand at a door with the button showing, so that the catch or the win
        // has something to take away.
        fx->walkTo(69.0f); // the front door's volume
        ASSERT_TRUE(fx->shown("DoorButton"));
        if (caught)
            player().GameOver();
        else
            player().WinGame();
        // Checked without a step in between: the button must go within the call itself.
        EXPECT_FALSE(fx->shown("DoorButton"));

        Vec3 at = player().transform().position();
        Quat facing = player().transform().rotation();
        cross.setAxis("Vertical", 1.0f);
        cross.setAxis("Horizontal1", 1.0f);
        cross.pressButton("Jump");
        // Half a second at the walking speed of 3 m/s would carry him about 1.5 m, far more than
        // the 2 cm allowed below.
        fx->stepSeconds(0.5);
        cross.clearAxis("Vertical");
        cross.clearAxis("Horizontal1");
        cross.releaseButton("Jump");
        EXPECT_NEAR(glm::length(player().transform().position() - at), 0.0f, 0.02f);
        // A quaternion and its negative describe the same rotation, hence the absolute value. The
        // bound allows a turn of about half a degree.
        EXPECT_GT(std::abs(dot(player().transform().rotation(), facing)), 0.99999f);

        DoorControl& front = *fx->object("FrontDoor").getComponent<DoorControl>();
        player().ControlDoor();
        EXPECT_FALSE(front.IsOpen);
        // Leaving and entering again shows that the door volumes stay dead, not just that the old
        // button was hidden.
        fx->leave();
        fx->walkTo(69.0f);
        EXPECT_FALSE(fx->shown("DoorButton"));
    }
}

TEST_F(FirstPersonControllerTest, SceneChangesResetTheTimeScaleAndLoadTheRightScene) {
    struct Case {
        int level;
        const char* button;
        const char* panel;
        const char* scene;
    } cases[] = {
        {4, "RestartButton", "GameOverPanel", "4"},
        {4, "NextLevelButton", "WinPanel", "5"},
        {9, "NextLevelButton", "WinPanel", "10"},
        {10, "NextLevelButton", "WinPanel", "LevelSelect"}, // after the last level
        {6, "WinMenuButton", "WinPanel", "LevelSelect"},
        {6, "LoseMenuButton", "GameOverPanel", "LevelSelect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.button);
        ASSERT_TRUE(fx->loadLevel(c.level));
        // The reference turns false once the object is destroyed. That tells a real reload from
        // staying put where the restart leads to a scene of the same name.
        Ref<GameObject> oldPlayer(&fx->object("Player"));
        fx->object(c.panel).setActive(true);
        // Stops time, so the check after the press proves that the button itself sets the scale
        // back to 1. The scene changes only in the following step.
        player().OpenTasks();
        // Leaves only the messages caused by this press, so the notice about the last level counts
        // once for level 10 and not at all for the others.
        fx->log().clear();
        ASSERT_TRUE(fx->object(c.button).getComponent<Button>()->press());
        EXPECT_EQ(fx->engine().timeScale(), 1.0f);
        fx->step();
        EXPECT_EQ(fx->engine().activeScene().name(), c.scene);
        EXPECT_FALSE(oldPlayer);
        EXPECT_EQ(fx->log().count("Level 10 was the last level: back to the level select"), c.level == 10 ? 1 : 0);
    }
}

TEST_F(FirstPersonControllerTest, BrokenLevelScenesFailToLoadWithTheFieldNamed) {
    const std::string level = LevelFixture::levelText();
    // Replaces the first occurrence only. A text that is not found is reported, because the level
    // would otherwise load unchanged and the case would fail for a misleading reason.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = level;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string sceneName;
        const char* message;
    } cases[] = {
        {"a scene name that is not a level number", level, "Kitchen",
         "the scene name 'Kitchen' is not a level number: level scenes are named \"1\" to \"10\""},
        {"a level number out of range", level, "11", "the scene name '11' is not a level number"},
        {"no swipe control set", edited("\"DualTouchControls\"", "\"Swipe\""), "3",
         "the scene has no object named \"DualTouchControls\" (a control set)"},
        {"no joystick control set", edited("\"MobileJoystick1\"", "\"Joystick\""), "3",
         "the scene has no object named \"MobileJoystick1\" (a control set)"},
        {"a door button without a Button",
         edited(R"("name": "DoorButton", "components": [{"type": "Image"}, {"type": "Button"}])",
                R"("name": "DoorButton", "components": [{"type": "Image"}])"),
         "3", "field 'm_DoorButtonObject': 'HUD/DoorButton' has no Button"},
        {"no door button", edited(R"("m_DoorButtonObject": "#doorButton",)", ""), "3",
         "field 'm_DoorButtonObject': is required: the door button shown in door volumes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadResult r = fx->engine().loadSceneFromJson(c.text, c.sceneName);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.message().find("component 'FirstPersonController'"), std::string::npos) << r.message();
        // Looked for as a part of the message, so a case may give just its beginning, as the one
        // for scene "11" does.
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
}

TEST_F(FirstPersonControllerTest, ALevelWithoutAnObjectItsTasksNeedFailsToLoadNamingBoth) {
    // The object stays in the level under another name, so nothing but the lookup by name fails.
    // The quotes around the name keep longer names from matching.
    auto without = [](const std::string& name) {
        std::string text = LevelFixture::levelText();
        const std::string quoted = "\"name\": \"" + name + "\"";
        size_t at = text.find(quoted);
        EXPECT_NE(at, std::string::npos) << name;
        if (at != std::string::npos) text.replace(at, quoted.size(), "\"name\": \"Renamed\"");
        return text;
    };
    struct Case {
        const char* object;
        int level;
        /// Empty: the level does not need the object and loads.
        const char* message;
    } cases[] = {
        {"Gas_Can", 1,
         "level 1 has no object named \"Gas_Can\" (the gas can that burns the car, which its tasks need)"},
        {"Car", 7, "level 7 has no object named \"Car\""},
        {"Wires", 6, "level 6 has no object named \"Wires\""},
        {"Scissors", 2, "level 2 has no object named \"Scissors\""},
        {"MoneyLoot", 4, "level 4 has no object named \"MoneyLoot\""},
        {"Home", 9, "level 9 has no object named \"Home\""},
        // Level 5 is won by taking the money home; the car and the wires do not count there.
        {"Gas_Can", 5, ""},
        {"Wires", 5, ""},
        {"MoneyLoot", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " in level " + std::to_string(c.level));
        // The scene name is the level number, which decides the objects that are required:
        // "Gas_Can" is needed in level 1 but not in level 5.
        LoadResult r = fx->engine().loadSceneFromJson(without(c.object), std::to_string(c.level));
        if (*c.message == '\0') {
            EXPECT_TRUE(r.ok()) << r.message();
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.message().find("component 'FirstPersonController'"), std::string::npos) << r.message();
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
    }
}

TEST_F(FirstPersonControllerTest, APlayerBuiltOutsideALevelLogsOnceAndPlaysWithoutLevelRules) {
    // An empty scene under a name that is no number, so the player finds neither a level number
    // nor control sets nor a door button.
    ASSERT_TRUE(fx->engine().loadSceneFromJson(R"({"objects": []})", "Sandbox").ok());
    GameObject& object = fx->engine().activeScene().createObject("Player");
    object.addComponent<CharacterController>();
    FirstPersonController& p = object.addComponent<FirstPersonController>();
    GameObject& camera = fx->engine().activeScene().createObject("Camera", &object);
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    fx->log().clear();
    // Three frames, yet each message must appear exactly once: the problems are logged at the
    // start and not again in each frame.
    fx->step(3);

    EXPECT_EQ(fx->log().countContaining("the level plays without its level rules"), 1);
    EXPECT_EQ(fx->log().countContaining("is not a level number"), 1);
    EXPECT_EQ(fx->log().countContaining("DualTouchControls"), 1);
    EXPECT_EQ(fx->log().countContaining("m_DoorButtonObject is required"), 1);
    EXPECT_EQ(p.m_Level, 0);
    p.BurnTheCar();
    p.CutTheWires();
    p.ControlDoor();
    EXPECT_FALSE(p.m_HasWon);
    // Longer than the 15 seconds after which a fire wins in some levels. Without level rules no
    // win may follow and no progress may be stored.
    fx->stepSeconds(16.0);
    EXPECT_FALSE(p.m_HasWon);
    EXPECT_EQ(fx->prefs().getInt(prefkeys::kCompletedLevels), 0);
}

} // namespace
} // namespace sneak::testing
