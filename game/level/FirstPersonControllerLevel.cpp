// The level side of the player: set-up, objectives, task panel, outcomes and scene changes, with
// the HUD, the pick-ups and the ad requests handed to their helpers.

#include "game/level/FirstPersonController.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHold.h"
#include "engine/ui/Slider.h"
#include "game/PrefKeys.h"
#include "game/ads/AdManagerState.h"
#include "game/doors/Detection.h"
#include "game/doors/DoorControl.h"
#include "game/level/LevelRules.h"
#include "game/doors/DoorReach.h"

#include <string>
#include <vector>

namespace sneak {

namespace {

// Scene references may be left empty in a level that does not use them, so an empty one is
// skipped.
void setShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

constexpr float kIntroLifetime = 8.0f;
constexpr float kCarBurnTime = 15.0f;
constexpr float kWinPanelDelay = 4.0f;
constexpr float kGameOverPanelDelay = 2.0f;

} // namespace

// Only adds to the problems and changes nothing in the scene, so it can run both at registration's
// validation and from awake. A scene name that is no level number gives 0; the task objects are
// then not looked up, as no level's list applies, but the control sets and the door button are
// still checked.
void FirstPersonController::checkSceneData(Validation& problems) const {
    const int level = LevelRules::levelNumberOf(scene().name());
    if (level == 0)
        problems.error("", "the scene name '" + scene().name() +
                               "' is not a level number: level scenes are named \"1\" to \"10\"");
    else
        for (const LevelRules::TaskObject& object : LevelRules::of(level).taskObjects())
            if (!scene().find(object.name, true))
                problems.error("", "level " + std::to_string(level) + " has no object named \"" +
                                       std::string(object.name) + "\" (" + object.role + ", which its tasks need)");
    for (const char* controls : {"DualTouchControls", "MobileJoystick1"})
        if (!scene().find(controls, true))
            problems.error("", std::string("the scene has no object named \"") + controls + "\" (a control set)");
    if (!m_DoorButtonObject)
        problems.error("m_DoorButtonObject", "is required: the door button shown in door volumes");
    else if (!m_DoorButtonObject->getComponent<Button>())
        problems.error("m_DoorButtonObject", "'" + m_DoorButtonObject->path() + "' has no Button");
}

// Order matters here: the ad helper is attached before it is asked to hide the banner, the control
// sets are found before one is chosen, and the rules are picked before the task flags take their
// presets. m_rules is set on both paths, which is why the later methods use it without a null
// test.
void FirstPersonController::awake() {
    m_prefs = engine().service<PrefsStore>();

    m_ads.attach(engine().service<AdManagerState>());
    m_ads.hideBanner();

    m_SwipeControls = scene().find("DualTouchControls", true);
    m_JoystickControls = scene().find("MobileJoystick1", true);
    showControlSetOfScheme();
    // ControlsRefreshSequence starts in onEnable, which follows at once: a behaviour runs
    // sequences only once it is live, which it becomes right after this creation step.

    if (m_StaminaSlider) m_StaminaSlider->setMaxValue(1.0f);
    // The slider's maximum of 1 fits a display of the ratio m_Stamina / m_MaxStamina: 50 of 100
    // points stand at 0.5. Play starts at the ceiling, so the bar starts hidden.
    m_Stamina = m_MaxStamina;
    setShown(m_StaminaBar, false);

    invokeRepeating(&FirstPersonController::Show, LevelAdRequests::kFirstInterstitialDelay,
                    LevelAdRequests::kInterstitialInterval);

    m_DoorButton = m_DoorButtonObject ? m_DoorButtonObject->getComponent<Button>() : nullptr;
    m_hud.showDoorButton(false);

    m_Level = LevelRules::levelNumberOf(scene().name());
    m_IsCaught = false;

    m_pickUps.clear();
    m_MoneyDone = m_CarDone = m_WiresDone = false;
    m_hud.hideAtStart();

    // Scene files are checked when they load; a level put together some other way (in code, by
    // a tool) gets the same check here, and plays on without its rules rather than guessing them.
    Validation problems;
    // Any single problem is enough to drop the level's rules. m_Level keeps the number read from
    // the name: a scene "3" that lacks a task object still counts as level 3 but plays with the
    // rules of 0.
    checkSceneData(problems);
    if (problems.problems().empty()) {
        m_rules = &LevelRules::of(m_Level);
    } else {
        m_rules = &LevelRules::of(0);
        std::string text;
        for (auto& p : problems.problems())
            text += (text.empty() ? "" : "; ") + (p.field.empty() ? p.message : p.field + " " + p.message);
        logError("FirstPersonController on '{}': {}; the level plays without its level rules", gameObject().path(),
                 text);
    }
    // A task the level does not require starts as done, so reachHome can simply ask for all three
    // flags. These lines replace the false values set above.
    m_CarDone = m_rules->carPreset;
    m_WiresDone = m_rules->wiresPreset;
    m_MoneyDone = m_rules->moneyPreset;
}

// The flag lets the refresh start once per player, however often the behaviour is disabled and
// enabled again.
void FirstPersonController::onEnable() {
    if (m_controlsRefreshStarted) return;
    m_controlsRefreshStarted = true;
    startSequence(ControlsRefreshSequence());
}

void FirstPersonController::onDisable() {
    std::vector<PointerHold*> holds;
    for (GameObject* root : scene().roots()) root->getComponentsInChildren<PointerHold>(holds, true);
    // One hold may need several releases, so each is released until it reports that nothing is
    // left.
    for (PointerHold* hold : holds)
        while (hold->release()) {}
}

// Exactly one of the two sets ends up shown. Without a preferences service the swipe set is the
// choice.
void FirstPersonController::showControlSetOfScheme() {
    bool joystick = m_prefs && prefkeys::isJoystickScheme(*m_prefs);
    setShown(m_SwipeControls, !joystick);
    setShown(m_JoystickControls, joystick);
}

void FirstPersonController::start() {
    if (m_IntroObject) engine().destroy(m_IntroObject.get(), kIntroLifetime);
    m_input = engine().service<Input>();
    // On a desktop the left shift key runs too; a phone has no keyboard, so it is never held there.
    if (m_input) m_runKey = m_input->keyCode("left shift");
    m_motor.start();
    // The animated door in reach offers the button as a door volume does.
    if (auto* reach = getComponent<DoorReach>())
        reach->onChange([self = Ref<FirstPersonController>(this)](DoorControl* door) {
            if (self) door ? self->offerDoor(door) : self->withdrawDoor();
        });
}

void FirstPersonController::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    const std::string& name = object.name();

    // After the catch or the win nothing more is offered where the player stands.
    if (playEnded()) return;

    if (object.compareTag("Door")) offerDoor(object.getComponent<DoorControl>());
    // The item has no value until itemNamed returns true, so it must not be read outside this
    // branch.
    PickUps::Item item;
    if (PickUps::itemNamed(name, item)) {
        m_pickUps.take(item, object, engine());
        if (item == PickUps::Item::Money) m_MoneyDone = true;
    }
    // The prompt depends on what is carried at this moment: with the gas can it offers the button,
    // without it the hint. A finished or not required task gives no prompt. The wires work the
    // same way with the scissors.
    if (name == "Car" && !m_CarDone) m_hud.showCarPrompt(m_pickUps.has(PickUps::Item::GasCan));
    if (name == "Wires" && !m_WiresDone) m_hud.showWiresPrompt(m_pickUps.has(PickUps::Item::Scissors));
    if (name == "Home") reachHome();
}

void FirstPersonController::onTriggerExit(Collider& other) {
    GameObject& object = other.gameObject();
    const std::string& name = object.name();

    if (object.compareTag("Door")) withdrawDoor();
    if (name == "Car") m_hud.hideCarPrompt();
    if (name == "Wires") m_hud.hideWiresPrompt();
}

// Reached from door volumes and from DoorReach alike. A newer offer replaces m_CurrentDoor while
// the handler stays, since ControlDoor looks the door up at the press.
void FirstPersonController::offerDoor(DoorControl* door) {
    if (playEnded()) return;
    m_CurrentDoor = door;
    m_hud.showDoorButton(true);
    // One handler for the whole stay: overlapping door volumes would otherwise add one each,
    // and a single press would open and shut the door at once.
    if (m_DoorButton && !m_doorHandlerAdded) {
        m_DoorButton->addListener([self = Ref<FirstPersonController>(this)] {
            if (self) self->ControlDoor();
        });
        m_doorHandlerAdded = true;
    }
}

void FirstPersonController::withdrawDoor() {
    m_CurrentDoor = nullptr;
    m_hud.showDoorButton(false);
    // Clearing the handlers and the flag belong together: if the flag stayed set, the next offer
    // would show a button that does nothing.
    if (m_DoorButton) m_DoorButton->removeAllRuntimeListeners();
    m_doorHandlerAdded = false;
}

// There are two ways to win at home: the money alone where homeWithMoney is set, or all three
// flags. If car and money are preset, for example, cutting the wires completes the set and the
// next entry into "Home" wins.
void FirstPersonController::reachHome() {
    if ((m_rules->homeWithMoney && m_MoneyDone) || (m_CarDone && m_WiresDone && m_MoneyDone)) WinGame();
}

void FirstPersonController::BurnTheCar() {
    m_hud.hideBurnCarButton();
    // Set at the press and not after the burn, so walking into the car's volume again during the
    // 15 s brings no new prompt. With FlagOnly the press itself wins nothing and the flag counts
    // at home.
    m_CarDone = true;
    switch (m_rules->car) {
    case CarRule::WinAtOnce: WinGame(); break;
    case CarRule::BurnThenWin: startSequence(CarBurnSequence()); break;
    case CarRule::FlagOnly: break;
    }
}

void FirstPersonController::CutTheWires() {
    m_WiresDone = true;
    m_hud.hideCutWiresButton();
    if (m_rules->wiresWin) WinGame();
}

void FirstPersonController::ControlDoor() {
    DoorControl* door = m_CurrentDoor.get();
    if (!door || playEnded()) return;
    if (door->IsOpen)
        door->CloseDoor();
    else
        door->OpenDoor();
}

void FirstPersonController::OpenTasks() {
    m_hud.showTaskPanel(true);
    RefreshTaskMarks();
    engine().setTimeScale(0.0f);
}

// An item ticks the mark only if the level's rules name it: a carried gas can counts with
// itemMarkByGasCan, while scissors without itemMarkByScissors do not.
void FirstPersonController::RefreshTaskMarks() {
    m_hud.showTaskMarks(m_CarDone, m_WiresDone,
                        (m_MoneyDone && m_rules->itemMarkByMoney) ||
                            (m_pickUps.has(PickUps::Item::GasCan) && m_rules->itemMarkByGasCan) ||
                            (m_pickUps.has(PickUps::Item::Scissors) && m_rules->itemMarkByScissors));
}

void FirstPersonController::CloseTasks() {
    engine().setTimeScale(1.0f);
    m_hud.showTaskPanel(false);
    m_ads.requestInterstitial();
}

// m_HasWon is set first, so offerDoor and the trigger handler refuse anything new from here on.
// Progress is recorded now and not with the panel, so leaving during the 4 s delay does not lose
// it.
void FirstPersonController::WinGame() {
    m_HasWon = true;
    stopPlay();
    if (m_prefs) prefkeys::recordCompletedLevel(*m_prefs, m_Level);
    startSequence(WinSequence());
}

void FirstPersonController::GameOver() { startSequence(CaughtSequence()); }

void FirstPersonController::RestartGame() {
    // The task panel stops time on the engine, not on the scene, so the scale is put back before
    // loading. LoadNextLevel and GoToMenu do the same.
    engine().setTimeScale(1.0f);
    m_ads.requestInterstitial();
    engine().loadScene(engine().activeScene().listIndex());
}

void FirstPersonController::LoadNextLevel() {
    engine().setTimeScale(1.0f);
    m_ads.requestRewarded();
    // The name comes from the list position, so each numbered level must sit at the index equal to
    // its number: index 3 leads to "4". A name not in the list gives a negative index and leads to
    // the level select.
    std::string next = std::to_string(engine().activeScene().listIndex() + 1);
    if (engine().sceneList().indexOf(next) < 0) {
        // After the last level there is no next one: the level select is where the player goes on.
        logInfo("Level {} was the last level: back to the level select", engine().activeScene().name());
        engine().loadScene("LevelSelect");
        return;
    }
    engine().loadScene(next);
}

void FirstPersonController::GoToMenu() {
    engine().setTimeScale(1.0f);
    m_ads.requestInterstitial();
    m_ads.showBanner();
    engine().loadScene("LevelSelect");
}

void FirstPersonController::Show() { m_ads.requestInterstitial(); }

// Both sets disappear after 1 s and the chosen one returns after 2 s. The stored scheme is read
// again at that point, so a change made in between takes effect.
Sequence FirstPersonController::ControlsRefreshSequence() {
    co_await wait(1.0);
    setShown(m_SwipeControls, false);
    setShown(m_JoystickControls, false);
    co_await wait(1.0);
    showControlSetOfScheme();
}

// The win is declared at 15 s and its panel waits another 4 s, so the panel comes about 19 s after
// the press.
Sequence FirstPersonController::CarBurnSequence() {
    m_hud.showCarFire(true);
    co_await wait(kCarBurnTime);
    if (m_rules->car == CarRule::BurnThenWin) WinGame();
    m_hud.showCarFire(false);
}

Sequence FirstPersonController::WinSequence() {
    co_await wait(kWinPanelDelay);
    m_hud.showWin();
}

// Shared by the win and the catch, which both set their flag before calling it. Clearing
// m_RunPressed keeps a run button held at that moment from counting on.
void FirstPersonController::stopPlay() {
    m_CurrentDoor = nullptr;
    m_hud.hidePrompts();
    if (m_DoorButton) m_DoorButton->removeAllRuntimeListeners();
    m_doorHandlerAdded = false;
    m_RunPressed = false;
    // The aim at hinged doors goes too, with its prompt.
    if (Detection* aim = getComponent<Detection>()) aim->setEnabled(false);
}

Sequence FirstPersonController::CaughtSequence() {
    m_IsCaught = true;
    stopPlay();
    m_hud.showCatch();
    // Only the turn towards the neighbour needs a camera; without one the catch screen and the
    // game-over panel still follow.
    if (Camera* camera = m_motor.camera())
        m_catchTurn.begin(scene(), gameObject(), camera->gameObject(), engine().service<PhysicsWorld>());
    co_await wait(kGameOverPanelDelay);
    m_hud.showGameOver();
}

} // namespace sneak
