// The level side of the player: set-up, objectives, task panel, outcomes, scene changes and the
// level's ad requests.

#include "game/level/FirstPersonController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHold.h"
#include "engine/ui/Slider.h"
#include "game/ads/ADSControl.h"
#include "game/doors/Detection.h"
#include "game/doors/DoorControl.h"
#include "game/doors/DoorReach.h"
#include "game/frontend/PrefKeys.h"

#include <charconv>
#include <string>

namespace sneak {

namespace {

/// What burning the car does in a level.
enum class CarRule {
    /// Only the car flag is set.
    FlagOnly,
    /// The level is won at once.
    WinAtOnce,
    /// The car burns for 15 s, then the level is won.
    BurnThenWin,
};

void setShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

constexpr float kPickUpDestroyDelay = 0.3f;
constexpr float kIntroLifetime = 8.0f;
constexpr float kCarBurnTime = 15.0f;
constexpr float kWinPanelDelay = 4.0f;
constexpr float kGameOverPanelDelay = 2.0f;
constexpr float kFirstAdDelay = 80.0f;
constexpr float kAdInterval = 240.0f;

} // namespace

/// The objectives of one level: which task flags start set because the level does not need the
/// task, what each task does, and which pick-up earns the item mark on the task panel.
struct FirstPersonController::LevelRules {
    bool carPreset;
    bool wiresPreset;
    bool moneyPreset;
    CarRule car;
    /// Cutting the wires wins at once.
    bool wiresWin;
    /// Entering "Home" with the money wins (entering with all three tasks done always wins).
    bool homeWithMoney;
    bool itemMarkByMoney;
    bool itemMarkByGasCan;
    bool itemMarkByScissors;
};

namespace {

using Rules = FirstPersonController::LevelRules;

// Row 0 is the level played without rules (broken scene data): every task counts, only the
// tasks themselves set flags, and only "Home" with all three done wins.
// clang-format off
constexpr Rules kLevelRules[] = {
    //  car    wires  money  burning the car        wires  home$   item mark by: money gas    scissors
    {false, false, false, CarRule::FlagOnly,    false, false, false, false, false}, // none
    {false, true,  true,  CarRule::WinAtOnce,   false, false, false, true,  false}, // 1: burn the car
    {false, false, false, CarRule::BurnThenWin, false, false, true,  true,  false}, // 2: burn, or all three home
    {false, false, false, CarRule::WinAtOnce,   false, false, true,  true,  false}, // 3: burn, or all three home
    {true,  true,  false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 4: money home
    {false, false, false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 5: money home
    {true,  false, true,  CarRule::FlagOnly,    true,  false, false, false, true }, // 6: cut the wires
    {false, true,  true,  CarRule::BurnThenWin, false, false, false, true,  false}, // 7: burn, or car done home
    {false, false, false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 8: money home
    {false, true,  true,  CarRule::BurnThenWin, false, false, false, true,  false}, // 9: burn, or car done home
    {false, false, false, CarRule::FlagOnly,    false, true,  true,  false, false}, // 10: money home
};
// clang-format on
constexpr int kLevelCount = 10;

/// The level number of a level scene's name ("1" to "10"), or 0.
int levelNumberOf(const std::string& name) {
    int level = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, level);
    if (name.empty() || ec != std::errc() || ptr != end || level < 1 || level > kLevelCount) return 0;
    return level;
}

} // namespace

void FirstPersonController::checkSceneData(Validation& problems) const {
    if (levelNumberOf(scene().name()) == 0)
        problems.error("", "the scene name '" + scene().name() +
                               "' is not a level number: level scenes are named \"1\" to \"10\"");
    for (const char* controls : {"DualTouchControls", "MobileJoystick1"})
        if (!scene().find(controls, true))
            problems.error("", std::string("the scene has no object named \"") + controls + "\" (a control set)");
    if (!m_DoorButtonObject)
        problems.error("m_DoorButtonObject", "is required: the door button shown in door volumes");
    else if (!m_DoorButtonObject->getComponent<Button>())
        problems.error("m_DoorButtonObject", "'" + m_DoorButtonObject->path() + "' has no Button");
}

void FirstPersonController::awake() {
    m_prefs = engine().service<PrefsStore>();

    if (ADSControl* ads = adManager()) ads->HideBanner();

    m_SwipeControls = scene().find("DualTouchControls", true);
    m_JoystickControls = scene().find("MobileJoystick1", true);
    showControlSetOfScheme();
    // ControlsRefreshSequence starts in onEnable, which follows at once: a behaviour runs
    // sequences only once it is live, which it becomes right after this creation step.

    if (m_StaminaSlider) m_StaminaSlider->setMaxValue(1.0f);
    m_Stamina = m_MaxStamina;
    setShown(m_StaminaBar, false);

    invokeRepeating(&FirstPersonController::Show, kFirstAdDelay, kAdInterval);

    m_DoorButton = m_DoorButtonObject ? m_DoorButtonObject->getComponent<Button>() : nullptr;
    setShown(m_DoorButtonObject, false);

    m_Level = levelNumberOf(scene().name());
    m_IsCaught = false;

    setShown(m_CatchView, false);
    setShown(m_CatchScreen, false);

    m_HasGasCan = m_HasScissors = m_MoneyDone = m_CarDone = m_WiresDone = false;

    for (const Ref<GameObject>* hidden :
         {&m_GameOverPanel, &m_TaskPanel, &m_WinPanel, &m_CarFire, &m_GasCanIcon, &m_ScissorsIcon, &m_MoneyIcon,
          &m_BurnCarButton, &m_CutWiresButton, &m_NeedGasCanHint, &m_NeedScissorsHint, &m_StartHiddenPanel})
        setShown(*hidden, false);

    // Scene files are checked when they load; a level put together some other way (in code, by
    // a tool) gets the same check here, and plays on without its rules rather than guessing them.
    Validation problems;
    checkSceneData(problems);
    if (problems.problems().empty()) {
        m_rules = &kLevelRules[m_Level];
    } else {
        m_rules = &kLevelRules[0];
        std::string text;
        for (auto& p : problems.problems())
            text += (text.empty() ? "" : "; ") + (p.field.empty() ? p.message : p.field + " " + p.message);
        logError("FirstPersonController on '{}': {}; the level plays without its level rules", gameObject().path(),
                 text);
    }
    m_CarDone = m_rules->carPreset;
    m_WiresDone = m_rules->wiresPreset;
    m_MoneyDone = m_rules->moneyPreset;
}

void FirstPersonController::onEnable() {
    if (m_controlsRefreshStarted) return;
    m_controlsRefreshStarted = true;
    startSequence(ControlsRefreshSequence());
}

void FirstPersonController::onDisable() {
    std::vector<PointerHold*> holds;
    for (GameObject* root : scene().roots()) root->getComponentsInChildren<PointerHold>(holds, true);
    for (PointerHold* hold : holds)
        while (hold->release()) {
        }
}

void FirstPersonController::showControlSetOfScheme() {
    bool joystick = m_prefs && prefkeys::isJoystickScheme(*m_prefs);
    setShown(m_SwipeControls, !joystick);
    setShown(m_JoystickControls, joystick);
}

void FirstPersonController::start() {
    if (m_IntroObject) engine().destroy(m_IntroObject.get(), kIntroLifetime);
    // The animated door in reach offers the button as a door volume does.
    if (auto* reach = getComponent<DoorReach>())
        reach->onChange([self = Ref<FirstPersonController>(this)](DoorControl* door) {
            if (self) door ? self->offerDoor(door) : self->withdrawDoor();
        });
    startMovement();
}

void FirstPersonController::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    const std::string& name = object.name();

    // After the catch or the win nothing more is offered where the player stands.
    if (playEnded()) return;

    if (object.compareTag("Door")) offerDoor(object.getComponent<DoorControl>());
    if (name == "Gas_Can") {
        engine().destroy(&object, kPickUpDestroyDelay);
        setShown(m_GasCanIcon, true);
        m_HasGasCan = true;
    }
    if (name == "Scissors") {
        engine().destroy(&object, kPickUpDestroyDelay);
        setShown(m_ScissorsIcon, true);
        m_HasScissors = true;
    }
    if (name == "MoneyLoot") {
        engine().destroy(&object, kPickUpDestroyDelay);
        setShown(m_MoneyIcon, true);
        m_MoneyDone = true;
    }
    if (name == "Car" && !m_CarDone) setShown(m_HasGasCan ? m_BurnCarButton : m_NeedGasCanHint, true);
    if (name == "Wires" && !m_WiresDone) setShown(m_HasScissors ? m_CutWiresButton : m_NeedScissorsHint, true);
    if (name == "Home") reachHome();
}

void FirstPersonController::onTriggerExit(Collider& other) {
    GameObject& object = other.gameObject();
    const std::string& name = object.name();

    if (object.compareTag("Door")) withdrawDoor();
    if (name == "Car") {
        setShown(m_BurnCarButton, false);
        setShown(m_NeedGasCanHint, false);
    }
    if (name == "Wires") {
        setShown(m_CutWiresButton, false);
        setShown(m_NeedScissorsHint, false);
    }
}

void FirstPersonController::offerDoor(DoorControl* door) {
    if (playEnded()) return;
    m_CurrentDoor = door;
    setShown(m_DoorButtonObject, true);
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
    setShown(m_DoorButtonObject, false);
    if (m_DoorButton) m_DoorButton->removeAllRuntimeListeners();
    m_doorHandlerAdded = false;
}

void FirstPersonController::reachHome() {
    if ((m_rules->homeWithMoney && m_MoneyDone) || (m_CarDone && m_WiresDone && m_MoneyDone)) WinGame();
}

void FirstPersonController::BurnTheCar() {
    setShown(m_BurnCarButton, false);
    m_CarDone = true;
    switch (m_rules->car) {
    case CarRule::WinAtOnce: WinGame(); break;
    case CarRule::BurnThenWin: startSequence(CarBurnSequence()); break;
    case CarRule::FlagOnly: break;
    }
}

void FirstPersonController::CutTheWires() {
    m_WiresDone = true;
    setShown(m_CutWiresButton, false);
    if (m_rules->wiresWin) WinGame();
}

void FirstPersonController::ControlDoor() {
    DoorControl* door = m_CurrentDoor.get();
    if (!door || playEnded()) return;
    if (door->IsOpen) door->CloseDoor();
    else door->OpenDoor();
}

void FirstPersonController::OpenTasks() {
    setShown(m_TaskPanel, true);
    RefreshTaskMarks();
    engine().setTimeScale(0.0f);
}

void FirstPersonController::RefreshTaskMarks() {
    setShown(m_CarTaskMark, m_CarDone);
    setShown(m_WiresTaskMark, m_WiresDone);
    setShown(m_ItemTaskMark, (m_MoneyDone && m_rules->itemMarkByMoney) || (m_HasGasCan && m_rules->itemMarkByGasCan) ||
                                 (m_HasScissors && m_rules->itemMarkByScissors));
}

void FirstPersonController::CloseTasks() {
    engine().setTimeScale(1.0f);
    setShown(m_TaskPanel, false);
    requestInterstitial();
}

void FirstPersonController::WinGame() {
    m_HasWon = true;
    stopPlay();
    if (m_prefs) prefkeys::recordCompletedLevel(*m_prefs, m_Level);
    startSequence(WinSequence());
}

void FirstPersonController::GameOver() { startSequence(CaughtSequence()); }

void FirstPersonController::RestartGame() {
    engine().setTimeScale(1.0f);
    requestInterstitial();
    engine().loadScene(engine().activeScene().listIndex());
}

void FirstPersonController::LoadNextLevel() {
    engine().setTimeScale(1.0f);
    if (ADSControl* ads = adManager()) ads->ShowRewardAd();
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
    requestInterstitial();
    if (ADSControl* ads = adManager()) ads->ShowBanner();
    engine().loadScene("LevelSelect");
}

void FirstPersonController::Show() { requestInterstitial(); }

void FirstPersonController::requestInterstitial() {
    if (ADSControl::AdsSwitchedOff) return;
    if (ADSControl* ads = adManager()) ads->ShowSimpleAd();
}

ADSControl* FirstPersonController::adManager() {
    if (!ADSControl::Instance && !m_noAdManagerLogged) {
        logInfo("No ad manager is running (a level started without the menu): the level makes no ad requests");
        m_noAdManagerLogged = true;
    }
    return ADSControl::Instance;
}

Sequence FirstPersonController::ControlsRefreshSequence() {
    co_await wait(1.0);
    setShown(m_SwipeControls, false);
    setShown(m_JoystickControls, false);
    co_await wait(1.0);
    showControlSetOfScheme();
}

Sequence FirstPersonController::CarBurnSequence() {
    setShown(m_CarFire, true);
    co_await wait(kCarBurnTime);
    if (m_rules->car == CarRule::BurnThenWin) WinGame();
    setShown(m_CarFire, false);
}

Sequence FirstPersonController::WinSequence() {
    co_await wait(kWinPanelDelay);
    setShown(m_WinPanel, true);
}

void FirstPersonController::stopPlay() {
    m_CurrentDoor = nullptr;
    for (const Ref<GameObject>* prompt :
         {&m_DoorButtonObject, &m_BurnCarButton, &m_CutWiresButton, &m_NeedGasCanHint, &m_NeedScissorsHint})
        setShown(*prompt, false);
    if (m_DoorButton) m_DoorButton->removeAllRuntimeListeners();
    m_doorHandlerAdded = false;
    m_RunPressed = false;
    // The aim at hinged doors goes too, with its prompt.
    if (Detection* aim = getComponent<Detection>()) aim->setEnabled(false);
}

Sequence FirstPersonController::CaughtSequence() {
    m_IsCaught = true;
    stopPlay();
    setShown(m_PlayHud2, false);
    setShown(m_PlayHud3, false);
    setShown(m_PlayHud4, false);
    setShown(m_PlayHud1, false);
    setShown(m_CatchScreen, true);
    setShown(m_CatchView, true);
    co_await wait(kGameOverPanelDelay);
    setShown(m_CatchScreen, false);
    setShown(m_GameOverPanel, true);
}

} // namespace sneak
