#pragma once
// The player of a level: the scene's settings and operations for the level's objectives and
// outcomes, for first-person movement and for the look. The work is done by small helpers it
// owns, each with one job.

#include "engine/anim/CurveControlledBob.h"
#include "engine/anim/LerpControlledBob.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/level/CatchTurn.h"
#include "game/level/LevelAdRequests.h"
#include "game/level/LevelHud.h"
#include "game/level/MouseLook.h"
#include "game/level/PickUps.h"
#include "game/level/PlayerMotor.h"

#include <string>
#include <vector>

namespace sneak {

class Button;
struct LevelRules;
class DoorControl;
class PrefsStore;
class Slider;
class TypeRegistry;
class Validation;

/// Sits on the player's object of every level scene ("1" to "10"), next to its
/// CharacterController and AudioSource, with the main camera as a child.
///
/// The level side (FirstPersonControllerLevel.cpp): on creation it shows the control set of the
/// stored scheme, reads the level number from the scene name and marks the tasks the level does
/// not require (LevelRules); trigger volumes the player walks into pick up items (PickUps), offer
/// the task buttons and the door button, and reach home; the task panel pauses game time;
/// winning records progress under "CompletedLevels"; being caught ends the level and turns the
/// view to the neighbour (CatchTurn). LevelHud shows and hides the panels, LevelAdRequests makes
/// the level's ad requests. The movement side (FirstPersonControllerMovement.cpp, with
/// PlayerMotor and its Footsteps): the stick walks the character controller, the run button runs
/// forward while stamina lasts (on a desktop, holding left shift does the same), the jump button
/// jumps, footsteps play on a step cycle, the camera bobs, loose rigid bodies are pushed, and
/// `m_MouseLook` turns the view.
///
/// Scene-object settings are shown or hidden as a whole; any of them may be left out of a level
/// that does not use it. The scene must hold the control sets "DualTouchControls" and
/// "MobileJoystick1" and the objects its level's tasks need, be named after its level number (1
/// to 10), give m_DoorButtonObject a Button, and put a CharacterController on the player: loading
/// a scene that breaks one of these fails with a message naming the field or the object.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class FirstPersonController : public Behaviour {
public:
    FirstPersonController() = default;
    // The helpers hold on to this object.
    FirstPersonController(const FirstPersonController&) = delete;
    FirstPersonController& operator=(const FirstPersonController&) = delete;

    // --- level settings and the state other behaviours read ------------------------------------

    /// Current stamina; below 0 the run button no longer runs. [Units: points]
    float m_Stamina = 100.0f;
    /// Stamina display: shows m_Stamina / m_MaxStamina.
    Ref<Slider> m_StaminaSlider;
    /// Holder of the stamina display, shown while stamina is below its ceiling.
    Ref<GameObject> m_StaminaBar;
    /// Horizontal speed of the current physics step: 3 walking, 5 running. [Units: m/s]
    float m_MoveSpeed = 3.0f;

    /// On-screen door button, shown while the player is in a door's trigger volume.
    Ref<GameObject> m_DoorButtonObject;

    /// The level was won (read by the neighbour).
    bool m_HasWon = false;
    /// The level number (1 to 10), parsed from the scene name at set-up.
    int m_Level = 1;
    /// The player was caught (read by the neighbour).
    bool m_IsCaught = false;

    /// Destroyed 8 s after the level starts.
    Ref<GameObject> m_IntroObject;
    /// Hidden at set-up; nothing else touches it.
    Ref<GameObject> m_StartHiddenPanel;
    /// Shown at the catch, hidden 2 s later.
    Ref<GameObject> m_CatchScreen;
    /// Visible during play, hidden at the catch.
    Ref<GameObject> m_PlayHud1;
    /// Hidden at set-up, shown from the catch on.
    Ref<GameObject> m_CatchView;
    /// Visible during play, hidden at the catch.
    Ref<GameObject> m_PlayHud2;
    Ref<GameObject> m_PlayHud3;
    Ref<GameObject> m_PlayHud4;
    /// Game-over panel, shown 2 s after the catch.
    Ref<GameObject> m_GameOverPanel;
    /// Task list panel.
    Ref<GameObject> m_TaskPanel;
    /// Win panel, shown 4 s after the win.
    Ref<GameObject> m_WinPanel;
    /// Burning-car object, shown for the 15 s of a car burn.
    Ref<GameObject> m_CarFire;

    /// Burn-the-car button (bound to BurnTheCar).
    Ref<GameObject> m_BurnCarButton;
    /// Cut-the-wires button (bound to CutTheWires).
    Ref<GameObject> m_CutWiresButton;
    /// Hint shown at the car while the gas can is missing.
    Ref<GameObject> m_NeedGasCanHint;
    /// Hint shown at the wires while the scissors are missing.
    Ref<GameObject> m_NeedScissorsHint;
    /// Inventory icons, shown when the item is picked up.
    Ref<GameObject> m_GasCanIcon;
    Ref<GameObject> m_ScissorsIcon;
    Ref<GameObject> m_MoneyIcon;

    /// Check marks on the task panel.
    Ref<GameObject> m_CarTaskMark;
    Ref<GameObject> m_WiresTaskMark;
    Ref<GameObject> m_ItemTaskMark;

    // --- movement settings ---------------------------------------------------------------------

    /// Chooses the step factor: 1 when set, else m_RunstepLenghten. Never changed at run time.
    bool m_IsWalking = false;
    /// Step factor when m_IsWalking is clear.
    float m_RunstepLenghten = 0.7f;
    /// Upward speed at take-off.
    float m_JumpSpeed = 6.0f;
    /// Downward speed kept while grounded, so the character hugs slopes and steps.
    float m_StickToGroundForce = 10.0f;
    /// Factor on the world's gravity while airborne.
    float m_GravityMultiplier = 2.0f;
    /// Look control, with its own settings.
    MouseLook m_MouseLook;
    /// Camera bobbing (head bob and landing dip) on or off.
    bool m_UseHeadBob = true;
    /// Sway of the camera while walking.
    CurveControlledBob m_HeadBob;
    /// Dip of the camera after a landing.
    LerpControlledBob m_JumpBob;
    /// Step-cycle distance between footsteps; also the head bob's base interval.
    float m_StepInterval = 5.0f;
    /// Footstep clips. With two or more the same clip never plays twice in a row; with one it
    /// plays every step; with none the steps are silent.
    std::vector<AssetRef<AudioClip>> m_FootstepSounds;
    /// Take-off sound.
    AssetRef<AudioClip> m_JumpSound;
    /// Landing sound.
    AssetRef<AudioClip> m_LandSound;

    // --- operations the scene's buttons and other behaviours call ------------------------------

    /// Burn-the-car button: the car task is done; wins at once or after a 15 s burn in the
    /// levels whose objective is the car.
    void BurnTheCar();
    /// Cut-the-wires button: the wires task is done; wins level 6 at once.
    void CutTheWires();
    /// Door button: opens the current door, or closes it when it is open.
    void ControlDoor();
    /// Shows the door button for `door` (walking into its volume, or coming within its reach).
    void offerDoor(DoorControl* door);
    /// Takes the door button away again.
    void withdrawDoor();
    /// Tasks button: shows the task panel with its marks and stops game time.
    void OpenTasks();
    /// Close button of the task panel: game time runs again.
    void CloseTasks();
    /// The level is won: records progress and shows the win panel 4 s later.
    void WinGame();
    /// The neighbour caught the player: the catch screen, the view turning to the neighbour, then
    /// the game-over panel 2 s later.
    void GameOver();
    /// Restart button: loads this level afresh.
    void RestartGame();
    /// Next-level button: loads the level after this one; after the last level, the level select.
    void LoadNextLevel();
    /// Menu button: loads "LevelSelect".
    void GoToMenu();
    /// The repeating interstitial request of a level (80 s after set-up, then every 240 s).
    void Show();
    /// Run button pressed and released.
    void RunButtonDown();
    void RunButtonUp();
    /// Plays the landing sound; the next footstep waits half a step.
    void PlayLandingSound();

    /// The stick input of the last physics step (x strafe, y forward), for tests and debugging views.
    Vec2 moveInput() const { return m_motor.moveInput(); }
    /// The level has ended for the player, caught or won: he no longer walks, looks, jumps or
    /// uses doors, and the prompts of where he stands are gone. The panels' buttons still work.
    bool playEnded() const { return m_IsCaught || m_HasWon; }

    static void registerType(TypeRegistry& registry);

protected:
    /// The level set-up.
    void awake() override;
    /// Starts the set-up's control refresh, the first time the behaviour is live.
    void onEnable() override;
    /// Lets go of the scene's held hold buttons (the run button) while their handlers on this
    /// player still exist: the player goes before the HUD when the level is left.
    void onDisable() override;
    /// Schedules the intro's end and starts the movement.
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onControllerColliderHit(const ControllerColliderHit& hit) override;

private:
    // Level side.
    void RefreshTaskMarks();
    Sequence ControlsRefreshSequence();
    Sequence CarBurnSequence();
    Sequence WinSequence();
    Sequence CaughtSequence();
    /// Shows the control set of the stored scheme and hides the other.
    void showControlSetOfScheme();
    /// The win test of entering "Home".
    void reachHome();
    /// Problems with the scene data this behaviour needs, one sentence each (`field` names the
    /// setting, "" for the scene as a whole).
    void checkSceneData(Validation& problems) const;
    /// The run button, or on a desktop the left shift key, is held.
    bool runHeld() const;
    /// Takes the prompts and the door aim away at the end of play.
    void stopPlay();

    /// The swipe control set, found by the name "DualTouchControls" at set-up.
    Ref<GameObject> m_SwipeControls;
    /// The joystick control set, found by the name "MobileJoystick1" at set-up.
    Ref<GameObject> m_JoystickControls;
    /// Stamina ceiling. [Units: points]
    float m_MaxStamina = 100.0f;
    /// The run button is held.
    bool m_RunPressed = false;
    /// The Button of m_DoorButtonObject, taken at set-up.
    Ref<Button> m_DoorButton;
    /// The door whose trigger volume the player is in, or none.
    Ref<DoorControl> m_CurrentDoor;
    /// Car task done, or not required in this level.
    bool m_CarDone = false;
    /// Wires task done, or not required in this level.
    bool m_WiresDone = false;
    /// The money was taken, or is not required in this level.
    bool m_MoneyDone = false;

    PrefsStore* m_prefs = nullptr;
    Input* m_input = nullptr;
    KeyCode m_runKey = kNoKey;
    /// The rules of the scene's level; the empty rules when the scene data is broken.
    const LevelRules* m_rules = nullptr;
    /// The set-up's control refresh has been started.
    bool m_controlsRefreshStarted = false;
    /// The door button's press handler is added (one per stay in door volumes).
    bool m_doorHandlerAdded = false;

    PickUps m_pickUps{m_GasCanIcon, m_ScissorsIcon, m_MoneyIcon};
    LevelHud m_hud{*this};
    LevelAdRequests m_ads;
    PlayerMotor m_motor{*this};
    CatchTurn m_catchTurn;
};

} // namespace sneak
