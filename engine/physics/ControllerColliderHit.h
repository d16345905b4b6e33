#pragma once
// What a character controller reports for each collider it touches during a move.

#include "engine/core/Math.h"

namespace sneak {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One touch of a CharacterController::move. The data is transient: it lives for the call of
/// Behaviour::onControllerColliderHit only.
struct ControllerColliderHit {
    /// The controller that moved.
    CharacterController* controller = nullptr;
    /// The collider it touched.
    Collider* collider = nullptr;
    /// World point of contact.
    Vec3 point{0.0f};
    /// Surface normal at the point, facing the controller.
    Vec3 normal{0.0f};
    /// Direction of the part of the move that made the touch (unit length).
    Vec3 moveDirection{0.0f};
    /// How far that part of the move went before the touch. [Units: m]
    float moveLength = 0.0f;

    /// The touched collider's rigid body, or nullptr.
    Rigidbody* rigidbody() const;
    GameObject& gameObject() const;
    Transform& transform() const;
};

} // namespace sneak
