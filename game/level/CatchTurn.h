#pragma once
// The view at the catch: the player's body and camera turn towards the neighbour who caught him,
// eased over a short time and then held on him, so a player who was looking away sees him
// reaching. He comes on at a run and brakes into the player, so the camera also backs away from
// him to arm's length (never into a wall). The neighbour is the object tagged "Neighbor" (the
// topmost of his tagged parts).

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sneak {

class GameObject;
class PhysicsWorld;
class Scene;

class CatchTurn {
public:
    /// Time the turn takes. [Units: s]
    static constexpr float kTurnTime = 0.4f;
    /// The point looked at, above the neighbour's feet: his shoulders, so that his head and chest are
    /// in view. [Units: m]
    static constexpr float kAimHeight = 1.6f;
    /// The camera keeps him at least this far in front of it. [Units: m]
    static constexpr float kViewDistance = 0.9f;

    /// Starts the turn of `body` (yaw) and `camera` (its pitch and position; a child of the body)
    /// from where they look now. Without a neighbour in `scene` nothing turns. `physics`, if any,
    /// keeps the camera out of walls behind it.
    void begin(const Scene& scene, GameObject& body, GameObject& camera, const PhysicsWorld* physics);
    /// One frame of `dt` seconds: eases towards the neighbour, then follows him.
    void update(float dt);

private:
    /// How far the camera may back away from `eye` along `back` before a wall. [Units: m]
    float roomBehind(Vec3 eye, Vec3 back, float wanted) const;

    Ref<GameObject> m_catcher;
    Ref<GameObject> m_body;
    Ref<GameObject> m_camera;
    const PhysicsWorld* m_physics = nullptr;
    Quat m_bodyStart = identityQuat();
    Quat m_cameraStart = identityQuat();
    /// The camera's local position at the catch: the eye the view is taken from.
    Vec3 m_eye{0.0f};
    /// Horizontal unit direction towards him, kept while he is too close to give one.
    Vec3 m_direction{0.0f};
    bool m_hasDirection = false;
    float m_elapsed = 0.0f;
};

} // namespace sneak
