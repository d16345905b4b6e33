/*
 * Converts between world, viewport and screen positions for a camera, and registers its settings
 * with their limits. Viewport coordinates run from 0 to 1 with y upwards, and the camera looks
 * along its local +z. The ray and point conversions use the same half-extents, so they undo each
 * other and must be changed together. The engine is given the camera on enabling and told to
 * remove it on disabling.
 */
#include "engine/core/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

#include <glm/gtc/matrix_transform.hpp>

namespace sneak {

Vec2 Camera::pixelSize() const {
    // Render textures are square minimap targets of 256 px; the renderer may draw them larger.
    if (!settings.targetTexture.empty()) return {256.0f, 256.0f};
    return const_cast<Camera*>(this)->engine().app().screenSize();
}

float Camera::aspect() const {
    Vec2 s = pixelSize();
    // A screen of zero height would divide by zero, so it counts as square.
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
    if (settings.orthographic) {
        // `orthographicSize` is half the view's height: 5 at an aspect of 2 shows 20 by 10 units.
        float h = settings.orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, settings.nearClip, settings.farClip);
    }
    return glm::perspective(settings.fieldOfView * kDegToRad, aspect(), settings.nearClip, settings.farClip);
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    const Transform& t = transform();
    if (settings.orthographic) {
        float h = settings.orthographicSize, w = h * aspect();
        // Orthographic rays are parallel, so the viewport point moves the origin across the
        // camera's plane instead of turning the direction.
        Vec3 local((viewport.x * 2.0f - 1.0f) * w, (viewport.y * 2.0f - 1.0f) * h, 0.0f);
        return {t.position() + t.rotation() * local, t.forward()};
    }
    float tanHalf = std::tan(settings.fieldOfView * kDegToRad * 0.5f);
    // A point on the plane one unit ahead: with 90 degrees and aspect 1, viewport (1, 0.5) gives
    // (1, 0, 1), 45 degrees to the right.
    Vec3 local((viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f);
    return {t.position(), glm::normalize(t.rotation() * local)};
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    if (settings.orthographic) {
        float h = settings.orthographicSize, w = h * aspect();
        return {(local.x / w + 1.0f) * 0.5f, (local.y / h + 1.0f) * 0.5f, local.z};
    }
    float tanHalf = std::tan(settings.fieldOfView * kDegToRad * 0.5f);
    float z = local.z;
    // Avoids dividing by zero for points level with the camera. The returned z stays unaltered; it
    // is negative behind the camera, where x and y come out mirrored, so callers need to check it.
    if (std::abs(z) < 1e-6f) z = 1e-6f;
    float x = local.x / (z * tanHalf * aspect());
    float y = local.y / (z * tanHalf);
    // With 90 degrees and aspect 1, local (1, 0, 2) gives x = 0.5 and so viewport 0.75.
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 v = worldToViewportPoint(world);
    Vec2 size = pixelSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

void Camera::onEnable() { engine().addCamera(this); }
void Camera::onDisable() { engine().removeCamera(this); }

void Camera::registerType(TypeRegistry& registry) {
    registry.add<Camera>("Camera")
        .fieldsOf(&Camera::settings,
                  [](StructBuilder<CameraSettings>& b) {
                      b.field("fieldOfView", &CameraSettings::fieldOfView, Limit::atLeast(1).atMost(179).in("degrees"))
                          .field("nearClip", &CameraSettings::nearClip, Limit::above(0).in("m"))
                          .field("farClip", &CameraSettings::farClip, Limit::unitOnly("m"))
                          .field("orthographic", &CameraSettings::orthographic)
                          .field("orthographicSize", &CameraSettings::orthographicSize, Limit::above(0).in("m"))
                          .field("depth", &CameraSettings::depth)
                          .field("targetTexture", &CameraSettings::targetTexture)
                          .field("background", &CameraSettings::background);
                  })
        .validate("farClip greater than nearClip", [](Camera& c, Validation& v) {
            // Written as a negated comparison so that NaN is refused too.
            if (!(c.settings.farClip > c.settings.nearClip)) v.error("farClip", "must be greater than nearClip");
        });
}

} // namespace sneak
