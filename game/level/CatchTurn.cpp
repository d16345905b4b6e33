#include "game/level/CatchTurn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {

constexpr const char* kCatcherTag = "Neighbor";
/// Closer than this horizontally, the neighbour gives no direction to turn to. [Units: m]
constexpr float kMinHorizontalDistance = 1e-3f;

} // namespace

void CatchTurn::begin(const Scene& scene, GameObject& body, GameObject& camera) {
    GameObject* catcher = scene.findWithTag(kCatcherTag);
    // His limbs carry the tag too: the whole figure is the topmost tagged object.
    while (catcher && catcher->parent() && catcher->parent()->compareTag(kCatcherTag)) catcher = catcher->parent();
    m_catcher = catcher;
    m_body = &body;
    m_camera = &camera;
    m_bodyStart = body.transform().rotation();
    m_cameraStart = camera.transform().localRotation();
    m_elapsed = 0.0f;
}

void CatchTurn::update(float dt) {
    if (!m_catcher || !m_body || !m_camera) return;
    Transform& body = m_body->transform();
    Transform& camera = m_camera->transform();

    const Vec3 aim = m_catcher->transform().position() + vec3::up * kAimHeight;
    const Vec3 toAim = aim - camera.position();
    const Vec3 flat{toAim.x, 0.0f, toAim.z};
    const float flatDistance = glm::length(flat);
    if (flatDistance < kMinHorizontalDistance) return;

    // Yaw on the body, pitch on the camera, as the look divides them; +x pitch tilts the view down.
    const Quat bodyTarget = lookRotation(flat / flatDistance, vec3::up);
    const float pitch = glm::degrees(std::atan2(toAim.y, flatDistance));
    const Quat cameraTarget = angleAxis(-pitch, vec3::right);

    m_elapsed += dt;
    const float t = std::min(m_elapsed / kTurnTime, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    body.setRotation(slerp(m_bodyStart, bodyTarget, eased));
    camera.setLocalRotation(slerp(m_cameraStart, cameraTarget, eased));
}

} // namespace sneak
