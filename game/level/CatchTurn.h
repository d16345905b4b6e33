#pragma once
// The view at the catch: the player's body and camera turn towards the neighbour who caught him,
// eased over a short time and then held on him, so a player who was looking away sees him
// reaching. The neighbour is the object tagged "Neighbor" (the topmost of his tagged parts).

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sneak {

class GameObject;
class Scene;

class CatchTurn {
public:
    /// Time the turn takes. [Units: s]
    static constexpr float kTurnTime = 0.4f;
    /// The point looked at, above the neighbour's feet: between his chest and his head. [Units: m]
    static constexpr float kAimHeight = 1.5f;

    /// Starts the turn of `body` (yaw) and `camera` (its pitch, a child of the body) from where
    /// they look now. Without a neighbour in `scene` nothing turns.
    void begin(const Scene& scene, GameObject& body, GameObject& camera);
    /// One frame of `dt` seconds: eases towards the neighbour, then follows him.
    void update(float dt);

private:
    Ref<GameObject> m_catcher;
    Ref<GameObject> m_body;
    Ref<GameObject> m_camera;
    Quat m_bodyStart = identityQuat();
    Quat m_cameraStart = identityQuat();
    float m_elapsed = 0.0f;
};

} // namespace sneak
