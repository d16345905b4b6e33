/*
 * Binds the player's C++ members to the names by which level data and scene buttons address them.
 * One chained registration lists the settings with their limits, hands the look and bob helpers to
 * their own describe functions, and names the operations that can be called from outside. It ends
 * with a check that combines checkSceneData, which awake runs again on the finished scene, with a
 * test for the CharacterController.
 */
#include "game/level/FirstPersonController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Slider.h"

namespace sneak {

// State that play itself produces, such as m_Stamina, m_MoveSpeed, m_HasWon, m_Level and
// m_IsCaught, is left out here, so it is no scene setting. A new setting or button operation has
// to be added to this chain as well as to the class.
void FirstPersonController::registerType(TypeRegistry& registry) {
    using F = FirstPersonController;
    // The strings are the names data refers to, so renaming a member is harmless but changing its
    // string is not. Limits differ at the edge: m_RunstepLenghten accepts 0 and 1 themselves,
    // while m_StepInterval must be greater than 0.
    registry
        .add<F>("FirstPersonController")
        // Level side, in declaration order.
        .field("m_StaminaSlider", &F::m_StaminaSlider)
        .field("m_StaminaBar", &F::m_StaminaBar)
        .field("m_DoorButtonObject", &F::m_DoorButtonObject)
        .field("m_IntroObject", &F::m_IntroObject)
        .field("m_StartHiddenPanel", &F::m_StartHiddenPanel)
        .field("m_CatchScreen", &F::m_CatchScreen)
        .field("m_PlayHud1", &F::m_PlayHud1)
        .field("m_CatchView", &F::m_CatchView)
        .field("m_PlayHud2", &F::m_PlayHud2)
        .field("m_PlayHud3", &F::m_PlayHud3)
        .field("m_PlayHud4", &F::m_PlayHud4)
        .field("m_GameOverPanel", &F::m_GameOverPanel)
        .field("m_TaskPanel", &F::m_TaskPanel)
        .field("m_WinPanel", &F::m_WinPanel)
        .field("m_CarFire", &F::m_CarFire)
        .field("m_BurnCarButton", &F::m_BurnCarButton)
        .field("m_CutWiresButton", &F::m_CutWiresButton)
        .field("m_NeedGasCanHint", &F::m_NeedGasCanHint)
        .field("m_NeedScissorsHint", &F::m_NeedScissorsHint)
        .field("m_GasCanIcon", &F::m_GasCanIcon)
        .field("m_ScissorsIcon", &F::m_ScissorsIcon)
        .field("m_MoneyIcon", &F::m_MoneyIcon)
        .field("m_CarTaskMark", &F::m_CarTaskMark)
        .field("m_WiresTaskMark", &F::m_WiresTaskMark)
        .field("m_ItemTaskMark", &F::m_ItemTaskMark)
        // Movement side.
        .field("m_IsWalking", &F::m_IsWalking)
        .field("m_RunstepLenghten", &F::m_RunstepLenghten, Limit::atLeast(0).atMost(1))
        .field("m_JumpSpeed", &F::m_JumpSpeed, Limit::atLeast(0).in("m/s"))
        .field("m_StickToGroundForce", &F::m_StickToGroundForce, Limit::atLeast(0).in("m/s"))
        .field("m_GravityMultiplier", &F::m_GravityMultiplier, Limit::atLeast(0))
        .nested("m_MouseLook", &F::m_MouseLook, MouseLook::describe)
        .field("m_UseHeadBob", &F::m_UseHeadBob)
        .nested("m_HeadBob", &F::m_HeadBob, CurveControlledBob::describe)
        .nested("m_JumpBob", &F::m_JumpBob, LerpControlledBob::describe)
        .field("m_StepInterval", &F::m_StepInterval, Limit::above(0).in("m"))
        .field("m_FootstepSounds", &F::m_FootstepSounds)
        .field("m_JumpSound", &F::m_JumpSound)
        .field("m_LandSound", &F::m_LandSound)
        .op("BurnTheCar", &F::BurnTheCar)
        .op("CutTheWires", &F::CutTheWires)
        .op("ControlDoor", &F::ControlDoor)
        .op("OpenTasks", &F::OpenTasks)
        .op("CloseTasks", &F::CloseTasks)
        .op("WinGame", &F::WinGame)
        .op("GameOver", &F::GameOver)
        .op("RestartGame", &F::RestartGame)
        .op("LoadNextLevel", &F::LoadNextLevel)
        .op("GoToMenu", &F::GoToMenu)
        .op("Show", &F::Show)
        .op("RunButtonDown", &F::RunButtonDown)
        .op("RunButtonUp", &F::RunButtonUp)
        .op("PlayLandingSound", &F::PlayLandingSound)
        .validate([](F& player, Validation& problems) {
            // checkSceneData is private; this lambda may call it because it is written inside a
            // member function.
            player.checkSceneData(problems);
            if (!player.getComponent<CharacterController>())
                problems.error("", "the player's object has no CharacterController");
        });
}

} // namespace sneak
