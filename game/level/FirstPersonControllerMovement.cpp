// The movement side of the player: stamina, walking and running, jumping and falling, footsteps,
// head bob, pushing loose bodies, and the look.

#include "game/level/FirstPersonController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"

#include <utility>

namespace sneak {

namespace {

constexpr float kWalkSpeed = 3.0f;
constexpr float kRunSpeed = 5.0f;
/// Stamina regained per second, always. [Units: points/s]
constexpr float kStaminaRefill = 7.0f;
/// Stamina spent per second while the run button is held. [Units: points/s]
constexpr float kStaminaDrain = 25.0f;
/// The next footstep after a landing waits this much of the step cycle.
constexpr float kStepDelayAfterLanding = 0.5f;
/// Share of the player's velocity handed to a loose body it walks into, as an impulse.
constexpr float kPushFactor = 0.1f;
/// Directions this short count as none.
constexpr float kMinDirectionLength = 1e-5f;

Vec3 normalizedOrNone(Vec3 v) {
    float length = glm::length(v);
    return length > kMinDirectionLength ? v / length : vec3::zero;
}

} // namespace

void FirstPersonController::startMovement() {
    m_physics = engine().service<PhysicsWorld>();
    m_input = engine().service<Input>();
    m_crossPlatform = engine().service<CrossPlatformInputManager>();
    if (m_crossPlatform) {
        m_horizontalAxis = m_crossPlatform->axisId("Horizontal");
        m_verticalAxis = m_crossPlatform->axisId("Vertical");
        m_jumpButton = m_crossPlatform->buttonId("Jump");
    }
    // On a desktop the left shift key runs too; a phone has no keyboard, so it is never held there.
    if (m_input) m_runKey = m_input->keyCode("left shift");

    m_Controller = getComponent<CharacterController>();
    m_PlayerCamera = engine().mainCamera();
    if (!m_Controller || !m_PlayerCamera) {
        logError("FirstPersonController on '{}': {}; the player cannot move or look", gameObject().path(),
                 !m_Controller ? "the object has no CharacterController" : "the scene has no main camera");
        return;
    }
    Transform& camera = m_PlayerCamera->transform();
    m_CameraRestPosition = camera.localPosition();
    m_HeadBob.setup(*m_PlayerCamera, m_StepInterval);
    m_StepDistance = 0.0f;
    m_NextStepAt = 0.0f;
    m_InJump = false;
    m_FootAudio = getComponent<AudioSource>();
    m_MouseLook.connect(engine());
    m_MouseLook.CaptureStartRotations(transform(), camera);
    m_canMove = true;
}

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

    if (!m_canMove) return;
    if (playEnded()) {
        m_JumpRequested = false;
    } else {
        TurnView();
    }

    if (!m_JumpRequested && !playEnded()) m_JumpRequested = m_crossPlatform && m_crossPlatform->getButtonDown(m_jumpButton);

    const bool grounded = m_Controller->isGrounded();
    if (!m_WasGrounded && grounded) {
        startSequence(m_JumpBob.doBobCycle(time()));
        PlayLandingSound();
        m_MoveVelocity.y = 0.0f;
        m_InJump = false;
    }
    // Walking off a ledge: the fall starts from rest, not from the stick-to-ground speed.
    if (!grounded && !m_InJump && m_WasGrounded) m_MoveVelocity.y = 0.0f;
    m_WasGrounded = grounded;
}

void FirstPersonController::TurnView() { m_MouseLook.ApplyLook(transform(), m_PlayerCamera->transform()); }

void FirstPersonController::fixedUpdate() {
    if (!m_canMove) return;
    const float dt = time().deltaTime;

    m_MoveSpeed = runHeld() && m_Stamina >= 0.0f ? kRunSpeed : kWalkSpeed;
    ReadMoveInput();
    // After the catch or the win the body only falls to the ground.
    if (playEnded()) m_MoveInput = Vec2(0.0f);

    const Transform& body = transform();
    Vec3 direction = body.forward() * m_MoveInput.y + body.right() * m_MoveInput.x;

    // Walk along the ground under the player, so slopes neither slow the walk nor launch it.
    if (m_physics) {
        auto ground = m_physics->sphereCast(body.position(), m_Controller->radius(), -vec3::up,
                                            m_Controller->height() / 2.0f, kAllLayers, QueryTriggers::Ignore);
        if (ground && ground->normal != vec3::zero) direction = projectOnPlane(direction, ground->normal);
    }
    direction = normalizedOrNone(direction);

    m_MoveVelocity.x = direction.x * m_MoveSpeed;
    m_MoveVelocity.z = direction.z * m_MoveSpeed;

    if (m_Controller->isGrounded()) {
        m_MoveVelocity.y = -m_StickToGroundForce;
        if (m_JumpRequested) {
            m_MoveVelocity.y = m_JumpSpeed;
            PlayTakeOffSound();
            m_JumpRequested = false;
            m_InJump = true;
        }
    } else {
        Vec3 gravity = m_physics ? m_physics->gravity() : Vec3(0.0f, -9.81f, 0.0f);
        m_MoveVelocity += gravity * m_GravityMultiplier * dt;
    }
    m_LastCollisionFlags = m_Controller->move(m_MoveVelocity * dt);

    AdvanceStepCycle(m_MoveSpeed);
    MoveCameraWithBob(m_MoveSpeed);
}

void FirstPersonController::ReadMoveInput() {
    float horizontal = m_crossPlatform ? m_crossPlatform->getAxis(m_horizontalAxis) : 0.0f;
    // Running always goes forward, whatever the stick's vertical position.
    float forward = runHeld() ? 1.0f : (m_crossPlatform ? m_crossPlatform->getAxis(m_verticalAxis) : 0.0f);
    m_MoveInput = Vec2(horizontal, forward);
    if (glm::dot(m_MoveInput, m_MoveInput) > 1.0f) m_MoveInput = glm::normalize(m_MoveInput);
}

void FirstPersonController::AdvanceStepCycle(float speed) {
    const Vec3 velocity = m_Controller->velocity();
    const float stepFactor = m_IsWalking ? 1.0f : m_RunstepLenghten;
    if (glm::dot(velocity, velocity) > 0.0f && (m_MoveInput.x != 0.0f || m_MoveInput.y != 0.0f))
        m_StepDistance += (glm::length(velocity) + speed * stepFactor) * time().deltaTime;

    if (!(m_StepDistance > m_NextStepAt)) return;
    m_NextStepAt = m_StepDistance + m_StepInterval;
    PlayFootstep();
}

void FirstPersonController::PlayFootstep() {
    if (!m_Controller->isGrounded() || !m_FootAudio || m_FootstepSounds.empty()) return;
    if (m_FootstepSounds.size() == 1) {
        m_FootAudio->setClip(m_FootstepSounds[0]);
        m_FootAudio->playOneShot(m_FootstepSounds[0]);
        return;
    }
    // Entry 0 is the clip played last; picking from the others never repeats it.
    const int n = engine().random().range(1, static_cast<int>(m_FootstepSounds.size()));
    m_FootAudio->setClip(m_FootstepSounds[static_cast<size_t>(n)]);
    m_FootAudio->playOneShot(m_FootstepSounds[static_cast<size_t>(n)]);
    std::swap(m_FootstepSounds[static_cast<size_t>(n)], m_FootstepSounds[0]);
}

void FirstPersonController::PlayTakeOffSound() {
    if (!m_FootAudio) return;
    m_FootAudio->setClip(m_JumpSound);
    m_FootAudio->play();
}

void FirstPersonController::PlayLandingSound() {
    if (m_FootAudio) {
        m_FootAudio->setClip(m_LandSound);
        m_FootAudio->play();
    }
    m_NextStepAt = m_StepDistance + kStepDelayAfterLanding;
}

void FirstPersonController::MoveCameraWithBob(float speed) {
    if (!m_UseHeadBob) return;
    Transform& camera = m_PlayerCamera->transform();
    const Vec3 velocity = m_Controller->velocity();
    if (glm::dot(velocity, velocity) > 0.0f && m_Controller->isGrounded()) {
        const float stepFactor = m_IsWalking ? 1.0f : m_RunstepLenghten;
        Vec3 position = m_HeadBob.doHeadBob(glm::length(velocity) + speed * stepFactor);
        position.y -= m_JumpBob.offset();
        camera.setLocalPosition(position);
    } else {
        Vec3 position = camera.localPosition();
        position.y = m_CameraRestPosition.y - m_JumpBob.offset();
        camera.setLocalPosition(position);
    }
}

void FirstPersonController::onControllerColliderHit(const ControllerColliderHit& hit) {
    // The flags are those of the previous move: a move that touched only the ground pushes
    // nothing on its first touch.
    if (m_LastCollisionFlags == CollisionFlags::Below) return;
    Rigidbody* body = hit.rigidbody();
    if (!body || body->isKinematic()) return;
    body->addForceAtPosition(hit.controller->velocity() * kPushFactor, hit.point, ForceMode::Impulse);
}

} // namespace sneak
