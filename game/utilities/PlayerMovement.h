#pragma once
// A keyboard-and-mouse rig apart from the level's player: a rigid body walked relative to a view,
// kept upright against its own gravity, which it applies itself, and a free look that turns the
// view and the body. They read the engine's own axes, not the on-screen controls.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace sneak {

class Input;
class PhysicsWorld;
class Rigidbody;
class TypeRegistry;

namespace rig {

/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class PlayerMovement : public Behaviour {
public:
    /// Its right and forward axes give the walking directions. [Required]
    Ref<GameObject> ViewTransform;
    /// Gravity applied to the body; also the down direction of the ground test and the upright
    /// turn.
    Vec3 Gravity{0.0f, -9.81f, 0.0f};
    /// Interpolation factor per physics step towards the upright rotation.
    float TurnSmoothing = 0.1f;
    /// Walking speed at full axis deflection.
    float MoveSpeed = 8.0f;
    /// Largest velocity change per physics step on the ground / in the air.
    float GroundVelocityChange = 1.0f;
    float AirVelocityChange = 0.2f;
    /// Upward speed a jump sets.
    float JumpSpeed = 5.0f;
    /// Length of the ground ray.
    float GroundCheckLength = 1.1f;
    /// "Jump" went down since the last physics step.
    bool JumpRequested = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    static void registerType(TypeRegistry& registry);

private:
    Rigidbody* body() const;
    Input* m_input = nullptr;
    PhysicsWorld* m_physics = nullptr;
};

/// Free look by the raw mouse axes; distinct from the level's first-person look. Scene files name
/// it by its type "MouseLook".
class FreeLook : public Behaviour {
public:
    /// Input scale for x (yaw) and y (pitch).
    Vec2 LookSensitivity{2.0f, 2.0f};
    /// Smoothing per axis; also multiplies the input.
    Vec2 LookSmoothing{2.0f, 2.0f};
    /// Full range of yaw (x) and pitch (y); 360 or more means no limit.
    Vec2 LookLimits{360.0f, 180.0f};
    /// Optional object that takes the yaw.
    Ref<GameObject> Body;
    /// Local Euler x and y of the view and of the body when the scene starts. [Units: degrees]
    Vec2 BaseViewAngles{0.0f, 0.0f};
    Vec2 BaseBodyAngles{0.0f, 0.0f};
    /// Smoothed input of the last frame, and the sum of all of it (x yaw, y pitch). [Units: degrees]
    Vec2 LookSmoothed{0.0f, 0.0f};
    Vec2 LookTotal{0.0f, 0.0f};

    void start() override;
    void update() override;

    static void registerType(TypeRegistry& registry);

private:
    Input* m_input = nullptr;
};

} // namespace rig
} // namespace sneak
