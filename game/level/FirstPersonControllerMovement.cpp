// The movement side of the player: stamina, the run button, and the hand-over of the frame and
// the physics step to the motor.

#include "game/level/FirstPersonController.h"

#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"

namespace sneak {

namespace {

constexpr float kWalkSpeed = 3.0f;
constexpr float kRunSpeed = 5.0f;
/// Stamina regained per second, always. [Units: points/s]
constexpr float kStaminaRefill = 7.0f;
/// Stamina spent per second while the run button is held. [Units: points/s]
constexpr float kStaminaDrain = 25.0f;

} // namespace

bool FirstPersonController::runHeld() const { return m_RunPressed || (m_input && m_input->getKey(m_runKey)); }

void FirstPersonController::RunButtonDown() { m_RunPressed = true; }
void FirstPersonController::RunButtonUp() { m_RunPressed = false; }

void FirstPersonController::update() {
    const float dt = time().deltaTime;

    // The display shows the value from before this frame's change.
    if (m_StaminaSlider) m_StaminaSlider->setValue(m_Stamina / m_MaxStamina);
    m_Stamina += kStaminaRefill * dt;
    if (m_Stamina <= 0.0f) m_Stamina = 0.0f;
    if (m_Stamina >= m_MaxStamina) {
        m_Stamina = m_MaxStamina;
        if (m_StaminaBar) m_StaminaBar->setActive(false);
    } else if (m_StaminaBar) {
        m_StaminaBar->setActive(true);
    }
    // No lower bound: a frame may end slightly below 0, which stops the running.
    if (runHeld()) m_Stamina -= kStaminaDrain * dt;

    if (m_motor.canMove()) m_motor.update(playEnded());
    if (m_IsCaught) m_catchTurn.update(dt);
}

void FirstPersonController::fixedUpdate() {
    if (!m_motor.canMove()) return;
    const bool run = runHeld();
    m_MoveSpeed = run && m_Stamina >= 0.0f ? kRunSpeed : kWalkSpeed;
    m_motor.fixedUpdate(m_MoveSpeed, run, playEnded());
}

void FirstPersonController::PlayLandingSound() { m_motor.footsteps().playLanding(); }

void FirstPersonController::onControllerColliderHit(const ControllerColliderHit& hit) { m_motor.onHit(hit); }

} // namespace sneak
