#pragma once
// The view at the catch: the player's body and camera turn to the face of the neighbour who caught
// him, eased over a short time and then held on him, so a player who was looking away sees him
// reaching. The bearing is taken once, at the catch (from him towards the player, or his own facing
// when he stands on the player's spot), so the view never swings round as he brakes through the
// player. He is turned to face the camera along that bearing, so the player sees his face and
// reaching hands, not his ear. The camera stays at the player's eye height and backs away from him
// to arm's length, never into a wall; however close he caught the player, it keeps his leaning head
// and his body clear of the near plane. Its pitch is held within a few degrees of level, so it
// never shows the ceiling or the floor. The neighbour is the object tagged "Neighbor" (the topmost
// of his tagged parts).

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sneak {

class GameObject;
class PhysicsWorld;
class Scene;

class CatchTurn {
public:
    /// Time the turn takes. [Units: s]
    static constexpr float kTurnTime = 0.35f;
    /// The point looked at, above the neighbour's feet: his face. [Units: m]
    static constexpr float kAimHeight = 1.68f;
    /// The camera keeps him this far in front of it where the room allows, so his reaching hands
    /// stay in view. [Units: m]
    static constexpr float kViewDistance = 1.1f;
    /// How far in front of his feet his face comes as he leans in to grab. [Units: m]
    static constexpr float kHeadReach = 0.35f;
    /// His head's radius. [Units: m]
    static constexpr float kHeadRadius = 0.13f;
    /// The view's pitch stays within this of level. [Units: degrees]
    static constexpr float kMaxPitch = 15.0f;

    /// Starts the turn of `body` (yaw) and `camera` (its pitch and position; a child of the body)
    /// from where they look now, and shows the camera's "CatchLight". Without a neighbour in `scene` nothing turns.
    /// `physics`, if any, keeps the camera out of walls behind it.
    void begin(const Scene& scene, GameObject& body, GameObject& camera, const PhysicsWorld* physics);
    /// One frame of `dt` seconds: eases towards the neighbour, then follows him.
    void update(float dt);
    /// The least distance from his feet, across the floor, that the camera keeps even with a wall
    /// close behind the player: his leaning head and his body stay this clear of it. [Units: m]
    float minViewDistance() const { return m_minDistance; }

private:
    /// How far the camera may stand from `from` along `back` before a wall. [Units: m]
    float roomBehind(Vec3 from, Vec3 back, float wanted) const;

    Ref<GameObject> m_catcher;
    Ref<GameObject> m_body;
    Ref<GameObject> m_camera;
    const PhysicsWorld* m_physics = nullptr;
    Quat m_bodyStart = identityQuat();
    Quat m_cameraStart = identityQuat();
    /// The camera's world position at the catch: the eye the view starts from.
    Vec3 m_eye{0.0f};
    /// Horizontal unit direction from him towards the camera, fixed at the catch.
    Vec3 m_direction{0.0f};
    float m_minDistance = kHeadReach + kHeadRadius;
    float m_elapsed = 0.0f;
};

} // namespace sneak
