/*
 * Turns input into controller moves on two clocks. update, run each frame, turns the view,
 * remembers a jump press and notices landings; fixedUpdate, run each physics step, spends that
 * press, builds the velocity and moves the controller. The two share the jump flags and
 * m_MoveVelocity, whose vertical part carries over between steps while x and z are rebuilt. Both
 * use the controller and the camera without a check, so start must have run and canMove must be
 * true first.
 */
#include "game/level/PlayerMotor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/FirstPersonController.h"

namespace sneak {

namespace {

/// Share of the player's velocity handed to a loose body it walks into, as an impulse.
constexpr float kPushFactor = 0.1f;
/// Directions this short count as none.
constexpr float kMinDirectionLength = 1e-5f;

// A zero vector has no direction; dividing by its length would put NaN into the velocity.
Vec3 normalizedOrNone(Vec3 v) {
    float length = glm::length(v);
    return length > kMinDirectionLength ? v / length : vec3::zero;
}

} // namespace

void PlayerMotor::start() {
    Engine& engine = m_player.engine();
    m_physics = engine.service<PhysicsWorld>();
    m_crossPlatform = engine.service<CrossPlatformInputManager>();
    if (m_crossPlatform) {
        m_horizontalAxis = m_crossPlatform->axisId("Horizontal");
        m_verticalAxis = m_crossPlatform->axisId("Vertical");
        m_jumpButton = m_crossPlatform->buttonId("Jump");
    }

    m_Controller = m_player.getComponent<CharacterController>();
    m_PlayerCamera = engine.mainCamera();
    if (!m_Controller || !m_PlayerCamera) {
        logError("FirstPersonController on '{}': {}; the player cannot move or look", m_player.gameObject().path(),
                 !m_Controller ? "the object has no CharacterController" : "the scene has no main camera");
        return;
    }
    Transform& camera = m_PlayerCamera->transform();
    m_CameraRestPosition = camera.localPosition();
    m_player.m_HeadBob.setup(*m_PlayerCamera, m_player.m_StepInterval);
    m_InJump = false;
    m_footsteps.start(m_player.getComponent<AudioSource>());
    m_player.m_MouseLook.connect(engine);
    m_player.m_MouseLook.CaptureStartRotations(m_player.transform(), camera);
    // Set last, so the early return above leaves it false and the owner can tell that update and
    // fixedUpdate must not run.
    m_canMove = true;
}

void PlayerMotor::update(bool playEnded) {
    if (playEnded) {
        m_JumpRequested = false;
    } else {
        m_player.m_MouseLook.ApplyLook(m_player.transform(), m_PlayerCamera->transform());
    }

    // The press is held until a physics step on the ground spends it, because a frame may pass
    // without a step. A press in mid-air is held too and jumps on the first grounded step.
    if (!m_JumpRequested && !playEnded)
        m_JumpRequested = m_crossPlatform && m_crossPlatform->getButtonDown(m_jumpButton);

    const bool grounded = m_Controller->isGrounded();
    // m_WasGrounded starts false, so a player who stands on the ground at the first update also
    // goes through the landing.
    if (!m_WasGrounded && grounded) {
        m_player.startSequence(m_player.m_JumpBob.doBobCycle(m_player.time()));
        m_player.PlayLandingSound();
        m_MoveVelocity.y = 0.0f;
        m_InJump = false;
    }
    // Walking off a ledge: the fall starts from rest, not from the stick-to-ground speed.
    if (!grounded && !m_InJump && m_WasGrounded) m_MoveVelocity.y = 0.0f;
    m_WasGrounded = grounded;
}

void PlayerMotor::fixedUpdate(float speed, bool run, bool playEnded) {
    const float dt = m_player.time().deltaTime;

    readMoveInput(run);
    // After the catch or the win the body only falls to the ground.
    if (playEnded) m_MoveInput = Vec2(0.0f);

    const Transform& body = m_player.transform();
    Vec3 direction = body.forward() * m_MoveInput.y + body.right() * m_MoveInput.x;

    // Walk along the ground under the player, so slopes neither slow the walk nor launch it.
    if (m_physics) {
        auto ground = m_physics->sphereCast(body.position(), m_Controller->radius(), -vec3::up,
                                            m_Controller->height() / 2.0f, kAllLayers, QueryTriggers::Ignore);
        if (ground && ground->normal != vec3::zero) direction = projectOnPlane(direction, ground->normal);
    }
    // This drops the stick's deflection: on level ground, inputs (0.3, 0) and (1, 0) both walk at
    // the full speed, and only a near-zero input stops the player.
    direction = normalizedOrNone(direction);

    m_MoveVelocity.x = direction.x * speed;
    m_MoveVelocity.z = direction.z * speed;

    if (m_Controller->isGrounded()) {
        // A steady downward speed presses the controller onto the ground. It replaces the fall
        // speed gathered in the air and must come before the jump, which overwrites it.
        m_MoveVelocity.y = -m_player.m_StickToGroundForce;
        if (m_JumpRequested) {
            m_MoveVelocity.y = m_player.m_JumpSpeed;
            m_footsteps.playTakeOff();
            m_JumpRequested = false;
            m_InJump = true;
        }
    } else {
        Vec3 gravity = m_physics ? m_physics->gravity() : Vec3(0.0f, -9.81f, 0.0f);
        // Only y builds up, since x and z were set afresh above. With the fallback gravity, a
        // multiplier of 2 and a step of 0.02 s, y drops by about 0.39 m/s each step.
        m_MoveVelocity += gravity * m_player.m_GravityMultiplier * dt;
    }
    m_LastCollisionFlags = m_Controller->move(m_MoveVelocity * dt);

    m_footsteps.advance(m_Controller->velocity(), speed, m_MoveInput, dt, m_Controller->isGrounded(),
                        m_player.engine().random());
    moveCameraWithBob(speed);
}

void PlayerMotor::readMoveInput(bool run) {
    float horizontal = m_crossPlatform ? m_crossPlatform->getAxis(m_horizontalAxis) : 0.0f;
    // Running always goes forward, whatever the stick's vertical position.
    float forward = run ? 1.0f : (m_crossPlatform ? m_crossPlatform->getAxis(m_verticalAxis) : 0.0f);
    m_MoveInput = Vec2(horizontal, forward);
    // Keeps diagonals from exceeding length 1: (1, 1) becomes about (0.71, 0.71), while (0.3, 0)
    // stays as it is.
    if (glm::dot(m_MoveInput, m_MoveInput) > 1.0f) m_MoveInput = glm::normalize(m_MoveInput);
}

void PlayerMotor::moveCameraWithBob(float speed) {
    if (!m_player.m_UseHeadBob) return;
    Transform& camera = m_PlayerCamera->transform();
    const Vec3 velocity = m_Controller->velocity();
    if (glm::dot(velocity, velocity) > 0.0f && m_Controller->isGrounded()) {
        // While running, a velocity of 10 with speed 10 and a factor of 0.7 advances the bob by 17
        // instead of 20.
        const float stepFactor = m_player.m_IsWalking ? 1.0f : m_player.m_RunstepLenghten;
        Vec3 position = m_player.m_HeadBob.doHeadBob(glm::length(velocity) + speed * stepFactor);
        position.y -= m_player.m_JumpBob.offset();
        camera.setLocalPosition(position);
    } else {
        // Standing or in the air, only the height returns to rest; x and z stay where the last bob
        // left them.
        Vec3 position = camera.localPosition();
        position.y = m_CameraRestPosition.y - m_player.m_JumpBob.offset();
        camera.setLocalPosition(position);
    }
}

void PlayerMotor::onHit(const ControllerColliderHit& hit) const {
    // The flags are those of the previous move: a move that touched only the ground pushes
    // nothing on its first touch.
    if (m_LastCollisionFlags == CollisionFlags::Below) return;
    Rigidbody* body = hit.rigidbody();
    if (!body || body->isKinematic()) return;
    body->addForceAtPosition(hit.controller->velocity() * kPushFactor, hit.point, ForceMode::Impulse);
}

} // namespace sneak
