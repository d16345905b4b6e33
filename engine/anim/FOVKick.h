#pragma once
// Field-of-view kick: the view widens a little, as when breaking into a run, and settles back.

#include "engine/core/Camera.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Sequence.h"

#include <cstdint>

namespace sneak {

struct Time;

/// Widens the camera's field of view by up to `fovIncrease` with an eased curve. Set up once
/// with the camera (its field of view then is the base); start kickUp or kickDown as sequences:
/// `startSequence(m_FovKick.kickUp(time()))`. A new kick takes over from wherever the last one
/// stopped. Counts scaled time.
/// Limits and units of its settings are given once, in its describe() (`sneak --settings` lists them).
struct FOVKick {
    /// Extra field of view at the full kick.
    float fovIncrease = 3.0f;
    /// Time from base to full kick.
    float timeToIncrease = 0.5f;
    /// Time from full kick back to base.
    float timeToDecrease = 0.5f;

    void setup(Camera& camera);
    Sequence kickUp(const Time& time);
    Sequence kickDown(const Time& time);
    /// 0 at the base field of view, 1 at the full kick.
    float amount() const { return m_amount; }

    static void describe(StructBuilder<FOVKick>& b);

private:
    Sequence kick(const Time& time, float target, float duration);
    void apply();

    Ref<Camera> m_camera;
    float m_baseFov = 60.0f;
    float m_amount = 0.0f;
    uint64_t m_cycle = 0;
};

} // namespace sneak
