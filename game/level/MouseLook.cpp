#include "game/level/MouseLook.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/Input.h"
#include "engine/input/TouchInputManager.h"
#include "engine/prefs/PrefsStore.h"
#include "game/PrefKeys.h"

#include <fmt/format.h>

#include <cmath>

namespace sneak {

namespace {

/// 2 × (180 / pi): twice the arctangent of a half-angle tangent, in degrees.
constexpr float kTanToDegrees = 114.59156f;
/// 0.5 × (pi / 180): half an angle in degrees, in radians.
constexpr float kHalfDegreesToRadians = 0.008726646f;
/// The swipe scheme's look pad gives large values: it turns by a twentieth of the sensitivity.
constexpr float kSwipeScale = 1.0f / 20.0f;

float readAxis(const VirtualInput* input, VirtualInput::Id axis) {
    return input && axis != VirtualInput::kNone ? input->getAxis(axis) : 0.0f;
}

} // namespace

void MouseLook::describe(StructBuilder<MouseLook>& b) {
    // Sensitivities: degrees per unit of look input, per frame.
    b.field("XSensitivity", &MouseLook::XSensitivity, Limit::unitOnly("degrees"))
        .field("YSensitivity", &MouseLook::YSensitivity, Limit::unitOnly("degrees"))
        .field("clampVerticalRotation", &MouseLook::clampVerticalRotation)
        .field("MinimumX", &MouseLook::MinimumX, Limit::atLeast(-180).atMost(180).in("degrees"))
        .field("MaximumX", &MouseLook::MaximumX, Limit::atLeast(-180).atMost(180).in("degrees"))
        .field("smooth", &MouseLook::smooth)
        // Interpolation factor per second of game time.
        .field("smoothTime", &MouseLook::smoothTime, Limit::atLeast(0).in("1/s"))
        .validate("MinimumX at most MaximumX", [](const MouseLook& look, Validation& v) {
            if (look.MinimumX > look.MaximumX)
                v.error("MinimumX", fmt::format("must not exceed MaximumX {} (got {})", look.MaximumX, look.MinimumX));
        });
}

void MouseLook::connect(Engine& engine) {
    m_prefs = engine.service<PrefsStore>();
    m_time = &engine.time();
    m_crossPlatform = engine.service<CrossPlatformInputManager>();
    m_touchControls = engine.service<TouchInputManager>();
    m_input = engine.service<Input>();
    refreshMouseSensitivity();
    if (m_crossPlatform) {
        m_crossX = m_crossPlatform->findAxis("Horizontal1");
        m_crossY = m_crossPlatform->findAxis("Vertical1");
    }
    if (m_touchControls) {
        m_touchX = m_touchControls->findAxis("Horizontal1");
        m_touchY = m_touchControls->findAxis("Vertical1");
    }
}

void MouseLook::refreshMouseSensitivity() {
    m_mouseSensitivity = m_prefs ? prefkeys::mouseSensitivity(*m_prefs) : prefkeys::kMouseSensitivityDefault;
}

void MouseLook::CaptureStartRotations(const Transform& character, const Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void MouseLook::ApplyLook(Transform& character, Transform& camera) {
    // The scheme is read every update, so a change in the settings applies at once.
    float yaw, pitch;
    if (m_prefs && prefkeys::isJoystickScheme(*m_prefs)) {
        yaw = readAxis(m_crossPlatform, m_crossX) * XSensitivity;
        pitch = readAxis(m_crossPlatform, m_crossY) * YSensitivity;
    } else {
        yaw = readAxis(m_touchControls, m_touchX) * XSensitivity * kSwipeScale;
        pitch = readAxis(m_touchControls, m_touchY) * YSensitivity * kSwipeScale;
    }
    if (m_input && m_input->mouseCaptured()) {
        // Motion is +y down; the view rises when the mouse moves up.
        const Vec2 motion = m_input->mouseDelta() * (kMouseDegreesPerPixel * m_mouseSensitivity);
        yaw += motion.x;
        pitch -= motion.y;
    }

    m_CharacterTargetRot = m_CharacterTargetRot * angleAxis(yaw, vec3::up);
    // A positive angle about x tilts the view down, so positive input raises it.
    m_CameraTargetRot = m_CameraTargetRot * angleAxis(-pitch, vec3::right);
    if (clampVerticalRotation) m_CameraTargetRot = ClampPitch(m_CameraTargetRot);

    // The clamped target is not of unit length; the transforms take its normalised form.
    Quat characterTarget = glm::normalize(m_CharacterTargetRot);
    Quat cameraTarget = glm::normalize(m_CameraTargetRot);
    if (smooth) {
        float t = smoothTime * (m_time ? m_time->deltaTime : 0.0f);
        character.setLocalRotation(slerp(character.localRotation(), characterTarget, t));
        camera.setLocalRotation(slerp(camera.localRotation(), cameraTarget, t));
    } else {
        character.setLocalRotation(characterTarget);
        camera.setLocalRotation(cameraTarget);
    }
}

Quat MouseLook::ClampPitch(Quat q) const {
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;

    float angleX = kTanToDegrees * std::atan(q.x);
    if (angleX < MinimumX) angleX = MinimumX;
    if (angleX > MaximumX) angleX = MaximumX;
    q.x = std::tan(kHalfDegreesToRadians * angleX);
    return q;
}

} // namespace sneak
