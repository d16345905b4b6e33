#include "game/level/CatchTurn.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {

constexpr const char* kCatcherTag = "Neighbor";
/// A child of the camera that the catch switches on: a light by the player's face, so the
/// neighbour's face and hands are lit in a dark room or against the evening garden.
constexpr const char* kCatchLight = "CatchLight";
/// Closer than this horizontally the bearing from him to the player means little (he may stand
/// on the player's spot as he brakes): his own facing is taken instead. [Units: m]
constexpr float kMinBearingDistance = 0.2f;
/// Space kept between the camera and a wall behind it. [Units: m]
constexpr float kWallMargin = 0.15f;

Vec3 flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

} // namespace

void CatchTurn::begin(const Scene& scene, GameObject& body, GameObject& camera, const PhysicsWorld* physics) {
    GameObject* catcher = scene.findWithTag(kCatcherTag);
    // His limbs carry the tag too: the whole figure is the topmost tagged object.
    while (catcher && catcher->parent() && catcher->parent()->compareTag(kCatcherTag)) catcher = catcher->parent();
    m_catcher = catcher;
    m_body = &body;
    m_camera = &camera;
    m_physics = physics;
    m_bodyStart = body.transform().rotation();
    m_cameraStart = camera.transform().localRotation();
    m_eye = camera.transform().position();
    m_elapsed = 0.0f;
    for (Transform* child : camera.transform().children())
        if (child->gameObject().name() == kCatchLight) child->gameObject().setActive(true);
    if (!catcher) return;
    const Vec3 away = flat(m_eye - catcher->transform().position());
    const float distance = glm::length(away);
    if (distance >= kMinBearingDistance) {
        m_direction = away / distance;
    } else {
        const Vec3 facing = flat(catcher->transform().forward());
        m_direction = glm::length(facing) > 1e-4f ? glm::normalize(facing) : Vec3(0.0f, 0.0f, 1.0f);
    }
    // He grabs at the player: facing the camera, his lean brings his face kHeadReach towards it.
    catcher->transform().setRotation(lookRotation(m_direction, vec3::up));
    const Camera* lens = camera.getComponent<Camera>();
    const float nearClip = lens ? lens->settings.nearClip : 0.0f;
    const CapsuleCollider* capsule = catcher->getComponent<CapsuleCollider>();
    m_minDistance = std::max(kHeadReach + kHeadRadius, capsule ? capsule->radius() : 0.0f) + nearClip;
}

float CatchTurn::roomBehind(Vec3 from, Vec3 back, float wanted) const {
    if (!m_physics || wanted <= 0.0f) return std::max(0.0f, wanted);
    auto wall = m_physics->raycast(from, back, wanted + kWallMargin, kAllLayers, QueryTriggers::Ignore);
    return wall ? std::max(0.0f, wall->distance - kWallMargin) : wanted;
}

void CatchTurn::update(float dt) {
    if (!m_catcher || !m_body || !m_camera) return;
    Transform& body = m_body->transform();
    Transform& camera = m_camera->transform();

    m_elapsed += dt;
    const float t = std::min(m_elapsed / kTurnTime, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);

    // Where the view is taken from: at the eye's height, arm's length out from him on the player's side.
    const Vec3 him = m_catcher->transform().position();
    const Vec3 face = him + vec3::up * kAimHeight;
    const Vec3 probe(him.x, m_eye.y, him.z);
    // The room behind is measured from the eye, inside the player's own body, which rays leave.
    const float ahead = glm::dot(flat(m_eye - him), m_direction);
    const float distance = ahead >= kViewDistance
                               ? kViewDistance
                               : std::max(m_minDistance, ahead + roomBehind(m_eye, m_direction, kViewDistance - ahead));
    const Vec3 viewPoint = probe + m_direction * distance;

    // Yaw on the body, pitch on the camera, as the look divides them; +x pitch tilts the view down.
    const Quat bodyTarget = lookRotation(-m_direction, vec3::up);
    const float pitch = std::clamp(glm::degrees(std::atan2(face.y - viewPoint.y, distance)), -kMaxPitch, kMaxPitch);
    const Quat cameraTarget = angleAxis(-pitch, vec3::right);

    // The agent may still turn him along his braking: he keeps facing the player.
    m_catcher->transform().setRotation(lookRotation(m_direction, vec3::up));
    body.setRotation(slerp(m_bodyStart, bodyTarget, eased));
    camera.setLocalRotation(slerp(m_cameraStart, cameraTarget, eased));
    camera.setPosition(glm::mix(m_eye, viewPoint, eased));
}

} // namespace sneak
