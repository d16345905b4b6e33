#pragma once
// First-person look: yaw turns the player's object, pitch tilts its camera.

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/input/VirtualInput.h"

namespace sneak {

class Engine;
class Input;
class PrefsStore;
class Transform;
struct Time;

/// A settings-and-state object owned by FirstPersonController (its `m_MouseLook`), not a
/// component. The look input is chosen by the stored control scheme on every update: the same
/// axis names, "Horizontal1" and "Vertical1", are read from the cross-platform input (joystick
/// scheme) or from the touch controls (swipe scheme, a twentieth of the sensitivity). The input
/// is not scaled by the frame time: one unit of axis value turns by the sensitivity per frame.
/// It never touches the pointer or cursor. While the game holds the mouse (Input::mouseCaptured,
/// a desktop level in play) the mouse's motion turns the view too, by kMouseDegreesPerPixel ×
/// the stored mouse sensitivity per pixel, whatever the scheme.
/// Limits and units of its settings are given once, in its describe() (`sneak --settings` lists them).
class MouseLook {
public:
    /// Turn per pixel of a captured mouse's motion at sensitivity 1: about 2400 px for a full
    /// turn, the feel of a desktop first-person game. [Units: degrees/px]
    static constexpr float kMouseDegreesPerPixel = 0.15f;

    /// Yaw per unit of horizontal look input, per frame.
    float XSensitivity = 25.0f;
    /// Pitch per unit of vertical look input, per frame.
    float YSensitivity = 16.0f;
    /// Hold the pitch between MinimumX and MaximumX.
    bool clampVerticalRotation = true;
    /// Lowest pitch.
    float MinimumX = -90.0f;
    /// Highest pitch.
    float MaximumX = 90.0f;
    /// Ease the transforms towards their targets instead of setting them.
    bool smooth = false;
    /// Easing rate: interpolation factor per second of game time.
    float smoothTime = 5.0f;

    /// Finds what the look reads: the stored control scheme, the two input managers, the clock.
    /// Call once before the first ApplyLook; anything missing reads as no look input.
    void connect(Engine& engine);

    /// Reads the stored mouse sensitivity again (after the settings changed it).
    void refreshMouseSensitivity();

    /// Takes the two targets from the transforms' local rotations (scene start).
    void CaptureStartRotations(const Transform& character, const Transform& camera);
    /// Turns the targets by this frame's look input and moves the two transforms to them.
    void ApplyLook(Transform& character, Transform& camera);
    /// Holds the pitch of `q` between MinimumX and MaximumX. The result has w = 1 and is not of
    /// unit length: applied to a transform it stands for its normalised form, and the next clamp
    /// divides by w again, so the scale never builds up.
    Quat ClampPitch(Quat q) const;

    /// The scene settings, for `.nested("m_MouseLook", &T::m_MouseLook, MouseLook::describe)`.
    static void describe(StructBuilder<MouseLook>& b);

    /// The targets, for tests and debugging views.
    Quat characterTarget() const { return m_CharacterTargetRot; }
    Quat cameraTarget() const { return m_CameraTargetRot; }

private:
    Quat m_CharacterTargetRot = identityQuat();
    Quat m_CameraTargetRot = identityQuat();

    const PrefsStore* m_prefs = nullptr;
    const VirtualInput* m_crossPlatform = nullptr;
    const VirtualInput* m_touchControls = nullptr;
    VirtualInput::Id m_crossX = VirtualInput::kNone;
    VirtualInput::Id m_crossY = VirtualInput::kNone;
    VirtualInput::Id m_touchX = VirtualInput::kNone;
    VirtualInput::Id m_touchY = VirtualInput::kNone;
    const Time* m_time = nullptr;
    const Input* m_input = nullptr;
    float m_mouseSensitivity = 1.0f;
};

} // namespace sneak
