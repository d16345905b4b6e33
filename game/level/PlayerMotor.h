#pragma once
// The player's body in motion: the stick walks the character controller along the ground, the
// run speed while running, jumping, falling under gravity, hugging slopes, the camera's bob, the
// push given to loose bodies, and the look turned each frame. The tuning is the player's scene
// settings; the owner says each step whether the player runs and whether play has ended.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/CharacterController.h"
#include "game/level/Footsteps.h"

namespace sneak {

class Camera;
struct ControllerColliderHit;
class FirstPersonController;
class PhysicsWorld;

class PlayerMotor {
public:
    explicit PlayerMotor(FirstPersonController& player) : m_player(player), m_footsteps(player) {}

    /// Finds the controller, the main camera and the input; logs and stays still without the
    /// first two.
    void start();
    /// Movement runs only once the controller and the camera were found.
    bool canMove() const { return m_canMove; }

    /// Each frame: the look (during play), the jump button, landing and walking off a ledge.
    void update(bool playEnded);
    /// Each physics step: the walk or run at `speed`, forward only while `run`; after play
    /// ended the body only falls.
    void fixedUpdate(float speed, bool run, bool playEnded);
    /// Pushes a loose body the controller walked into.
    void onHit(const ControllerColliderHit& hit) const;

    /// The stick input of the last physics step (x strafe, y forward).
    Vec2 moveInput() const { return m_MoveInput; }
    Camera* camera() const { return m_PlayerCamera.get(); }
    Footsteps& footsteps() { return m_footsteps; }

private:
    void readMoveInput(bool run);
    void moveCameraWithBob(float speed);

    FirstPersonController& m_player;
    Footsteps m_footsteps;
    /// The main camera, found when the scene starts.
    Ref<Camera> m_PlayerCamera;
    /// The jump button went down and the jump has not been made yet.
    bool m_JumpRequested = false;
    /// x strafe, y forward; length at most 1.
    Vec2 m_MoveInput{0.0f};
    /// Velocity handed to the controller each physics step. [Units: m/s]
    Vec3 m_MoveVelocity{0.0f};
    /// The controller on the player's object.
    Ref<CharacterController> m_Controller;
    /// What the last controller move touched.
    CollisionFlags m_LastCollisionFlags = CollisionFlags::None;
    /// Grounded at the end of the previous frame.
    bool m_WasGrounded = false;
    /// The camera's local position at the first frame.
    Vec3 m_CameraRestPosition{0.0f};
    /// Set at take-off, cleared at landing.
    bool m_InJump = false;

    PhysicsWorld* m_physics = nullptr;
    VirtualInput* m_crossPlatform = nullptr;
    VirtualInput::Id m_horizontalAxis = VirtualInput::kNone;
    VirtualInput::Id m_verticalAxis = VirtualInput::kNone;
    VirtualInput::Id m_jumpButton = VirtualInput::kNone;
    bool m_canMove = false;
};

} // namespace sneak
