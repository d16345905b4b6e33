#include "bench/peer_level/ScriptedPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace sneak::peer {

void ScriptedPlayer::setup(std::vector<Vec3> route, GameObject& eyes, ScriptedPlayerSettings settings) {
    m_route = std::move(route);
    m_eyes = &eyes;
    m_settings = settings;
}

void ScriptedPlayer::start() {
    m_controller = getComponent<CharacterController>();
    m_physics = engine().service<PhysicsWorld>();
    if (!m_controller || !m_physics || m_route.empty() || !m_eyes) {
        logError("{}: ScriptedPlayer needs a CharacterController, the physics service, a route and eyes",
                 gameObject().path());
        setEnabled(false);
    }
}

void ScriptedPlayer::fixedUpdate() {
    const float dt = time().deltaTime;
    const Vec3 position = transform().position();
    Vec3 to(m_route[m_target].x - position.x, 0.0f, m_route[m_target].z - position.z);
    if (glm::length(to) < m_settings.arriveDistance) {
        if (++m_target == m_route.size()) {
            m_target = 0;
            ++m_counters.laps;
        }
        to = Vec3(m_route[m_target].x - position.x, 0.0f, m_route[m_target].z - position.z);
    }
    const float length = glm::length(to);
    const Vec3 dir = length > 1e-6f ? to / length : Vec3(0.0f);
    // Face the walking direction; the eyes turn with the body.
    if (length > 1e-6f) transform().setRotation(fromEuler(0.0f, std::atan2(dir.x, dir.z) * kRadToDeg, 0.0f));
    m_velocity.x = dir.x * m_settings.speed;
    m_velocity.z = dir.z * m_settings.speed;
    m_velocity.y -= m_settings.gravity * dt;
    const CollisionFlags flags = m_controller->move(m_velocity * dt);
    // Ground and ceiling take away the vertical speed, as a slide along them would.
    if (hasAny(flags, CollisionFlags::Below) && m_velocity.y < 0.0f) m_velocity.y = 0.0f;
    if (hasAny(flags, CollisionFlags::Above) && m_velocity.y > 0.0f) m_velocity.y = 0.0f;
    ++m_counters.steps;
    if (hasAny(flags, CollisionFlags::Below)) ++m_counters.floorSteps;
}

void ScriptedPlayer::update() {
    m_lookTime += time().deltaTime;
    const float look = m_settings.lookSweep * std::sin(2.0f * kPi * m_lookTime / m_settings.lookPeriod);
    Transform& eyes = m_eyes->transform();
    eyes.setLocalRotation(fromEuler(0.0f, look, 0.0f));
    // The eyes sit inside the player's own capsule, which the ray therefore does not meet. The
    // enemy's capsule is a trigger (see PeerLevel.cpp): the ray stops at triggers, and the mask
    // leaves out the layer of the level's trigger volumes.
    auto hit = m_physics->raycast(eyes.position(), eyes.forward(), m_settings.reach, m_settings.rayMask,
                                  QueryTriggers::Collide);
    ++m_counters.rayCasts;
    if (hit) {
        ++m_counters.rayHits;
        m_counters.rayDistanceSum += hit->distance;
        if (hit->collider->gameObject().layer() == m_settings.enemyLayer) ++m_counters.rayHitsOnEnemy;
    }
}

} // namespace sneak::peer
