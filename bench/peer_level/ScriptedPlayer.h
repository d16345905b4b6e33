#pragma once
// The peer level's scripted player: walks a closed route with a character controller every fixed
// step and casts one ray a frame from its eyes, looking left and right as it goes.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace sneak {
class CharacterController;
class PhysicsWorld;
} // namespace sneak

namespace sneak::peer {

struct ScriptedPlayerSettings {
    /// Walking speed on the ground. [Limit: > 0] [Units: m/s]
    float speed = 3.0f;
    /// Downward acceleration added to the velocity every step. [Limit: >= 0] [Units: m/s²]
    float gravity = 9.8f;
    /// A route point within this horizontal distance counts as reached. [Limit: > 0] [Units: m]
    float arriveDistance = 0.25f;
    /// Length of the eye ray. [Limit: > 0] [Units: m]
    float reach = 4.0f;
    /// The eyes sweep this far left and right of the walking direction. [Limit: 0..90] [Units: degrees]
    float lookSweep = 30.0f;
    /// One full left-right-left look takes this long. [Limit: > 0] [Units: s]
    float lookPeriod = 4.0f;
    /// Layers the eye ray meets (the level and the enemy).
    uint32_t rayMask = 0;
    /// The enemy's layer, to count the eye ray's hits on the enemy apart.
    int enemyLayer = 0;
};

/// What the player did, for the report.
struct ScriptedPlayerCounters {
    int laps = 0;
    int steps = 0;
    /// Steps that ended standing on the ground.
    int floorSteps = 0;
    int rayCasts = 0;
    int rayHits = 0;
    /// Eye-ray hits on the enemy (the rest hit the level).
    int rayHitsOnEnemy = 0;
    /// Sum of the distances to what the eye ray hit. [Units: m]
    double rayDistanceSum = 0.0;
};

/// Needs a CharacterController on its object and an eyes object (a child, at eye height) whose
/// local yaw it sets every frame. Faces the route point it walks to.
class ScriptedPlayer : public Behaviour {
public:
    void setup(std::vector<Vec3> route, GameObject& eyes, ScriptedPlayerSettings settings);
    const ScriptedPlayerCounters& counters() const { return m_counters; }

    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    ScriptedPlayerSettings m_settings;
    std::vector<Vec3> m_route;
    size_t m_target = 0;
    Vec3 m_velocity{0.0f};
    float m_lookTime = 0.0f;
    Ref<GameObject> m_eyes;
    CharacterController* m_controller = nullptr;
    PhysicsWorld* m_physics = nullptr;
    ScriptedPlayerCounters m_counters;
};

} // namespace sneak::peer
