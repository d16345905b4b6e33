#pragma once
// The camera component: projection settings, the main camera, rays and screen points.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace sneak {

struct Ray {
    Vec3 origin;
    Vec3 direction; ///< unit length
    Vec3 at(float t) const { return origin + direction * t; }
};

/// Settings of a camera as written in scene files. Limits and units are given once, in the
/// camera's registration (`sneak --settings` lists them).
struct CameraSettings {
    /// Vertical field of view.
    float fieldOfView = 60.0f;
    /// Near clip plane.
    float nearClip = 0.1f;
    /// Far clip plane; beyond nearClip.
    float farClip = 500.0f;
    /// Orthographic projection instead of perspective (for top-down views).
    bool orthographic = false;
    /// Half the view height when orthographic.
    float orthographicSize = 10.0f;
    /// Draw order among cameras of the same target; lower draws first.
    float depth = 0.0f;
    /// Name of the render texture this camera draws into ("" = the screen).
    std::string targetTexture;
    /// Colour the view is cleared to.
    Color background{0.45f, 0.6f, 0.8f, 1.0f};
};

/// A camera. The main camera is the first live camera tagged "MainCamera" drawing to the screen.
/// The renderer draws through cameras; aiming rays and screen layout work headless.
class Camera : public Component {
public:
    CameraSettings settings;

    /// Aspect ratio width/height of the target (the screen unless a texture is set).
    float aspect() const;
    /// Pixel size of what it draws into.
    Vec2 pixelSize() const;
    /// Projection to clip space with depth -1..1 (GL convention).
    Mat4 projectionMatrix() const;

    /// Ray from the camera through a viewport point ((0,0) bottom left, (1,1) top right).
    Ray viewportPointToRay(Vec2 viewport) const;
    /// Screen pixel (x, y) and distance in front of the camera (z) of a world point.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToViewportPoint(Vec3 world) const;

    static void registerType(class TypeRegistry& registry);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace sneak
