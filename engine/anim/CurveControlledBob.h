#pragma once
// Head bob: the camera sways and dips along a curve as the player walks.

#include "engine/core/Camera.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

#include <vector>

namespace sneak {

/// A head bob driven by distance walked. Set up once with the camera and the step interval; then
/// each step doHeadBob(speed) gives the camera's local position. The curve's value (-1..1) runs
/// once sideways per two step intervals (one stride), and `verticalToHorizontalRatio` times as
/// often up and down, so with 2 the head dips once per footstep.
/// Limits and units of its settings are given once, in its describe() (`sneak --settings` lists them).
struct CurveControlledBob {
    /// Sideways sway at the curve's peak.
    float horizontalRange = 0.03f;
    /// Up-down travel at the curve's peak.
    float verticalRange = 0.035f;
    /// One cycle as (time 0..1, value -1..1) keys; the default is a soft sine-like wave.
    std::vector<Vec2> curve{{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}};
    /// Vertical cycles per sideways cycle.
    float verticalToHorizontalRatio = 2.0f;

    /// Takes the camera's local position as the rest position; `baseInterval` is the distance
    /// between footsteps, in metres (above 0).
    void setup(Camera& camera, float baseInterval);
    /// Moves the cycle on by `speed` × the engine's current step time (the fixed step inside
    /// physics steps) and returns the camera's bobbed local position. Rest position before setup.
    Vec3 doHeadBob(float speed);
    Vec3 doHeadBob(float speed, float dt);

    /// The scene settings, for `.nested("m_HeadBob", &T::m_HeadBob, CurveControlledBob::describe)`.
    static void describe(StructBuilder<CurveControlledBob>& b);

private:
    Ref<Camera> m_camera;
    Vec3 m_origin{0.0f};
    float m_interval = 1.0f;
    float m_cycle = 0.0f;
};

} // namespace sneak
