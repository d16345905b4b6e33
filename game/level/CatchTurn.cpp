#include "game/level/CatchTurn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {

constexpr const char* kCatcherTag = "Neighbor";
/// Closer than this horizontally the bearing to him jitters (he may even pass the eye as he
/// brakes): the view keeps the last one. [Units: m]
constexpr float kMinBearingDistance = 0.25f;
/// Space kept between the camera and a wall behind it. [Units: m]
constexpr float kWallMargin = 0.15f;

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
    m_eye = camera.transform().localPosition();
    m_hasDirection = false;
    m_elapsed = 0.0f;
}

float CatchTurn::roomBehind(Vec3 eye, Vec3 back, float wanted) const {
    if (!m_physics || wanted <= 0.0f) return wanted;
    auto wall = m_physics->raycast(eye, back, wanted + kWallMargin, kAllLayers, QueryTriggers::Ignore);
    return wall ? std::max(0.0f, wall->distance - kWallMargin) : wanted;
}

void CatchTurn::update(float dt) {
    if (!m_catcher || !m_body || !m_camera) return;
    Transform& body = m_body->transform();
    Transform& camera = m_camera->transform();
    const Transform* parent = camera.parent();
    const Vec3 eye = parent ? parent->transformPoint(m_eye) : m_eye;

    const Vec3 aim = m_catcher->transform().position() + vec3::up * kAimHeight;
    const Vec3 toAim = aim - eye;
    const Vec3 flat{toAim.x, 0.0f, toAim.z};
    const float flatDistance = glm::length(flat);
    if (flatDistance >= kMinBearingDistance || (!m_hasDirection && flatDistance > 1e-4f)) {
        m_direction = flat / flatDistance;
        m_hasDirection = true;
    }
    if (!m_hasDirection) return;

    m_elapsed += dt;
    const float t = std::min(m_elapsed / kTurnTime, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);

    // Back away until he is at arm's length in front, as far as the room behind allows.
    const float ahead = glm::dot(flat, m_direction);
    const float backOff = roomBehind(eye, -m_direction, std::max(0.0f, kViewDistance - ahead)) * eased;
    const Vec3 viewPoint = eye - m_direction * backOff;

    // Yaw on the body, pitch on the camera, as the look divides them; +x pitch tilts the view down.
    const Quat bodyTarget = lookRotation(m_direction, vec3::up);
    const float pitch = glm::degrees(std::atan2(aim.y - viewPoint.y, ahead + backOff));
    const Quat cameraTarget = angleAxis(-pitch, vec3::right);

    body.setRotation(slerp(m_bodyStart, bodyTarget, eased));
    camera.setLocalRotation(slerp(m_cameraStart, cameraTarget, eased));
    camera.setPosition(viewPoint);
}

} // namespace sneak
