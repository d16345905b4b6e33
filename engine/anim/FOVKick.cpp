/*
 * Animates a camera's field of view between its base and a widened value in a coroutine that
 * advances once per frame. setup() comes first because it records the base; kicks in both
 * directions then share one loop and one progress amount.
 */
#include "engine/anim/FOVKick.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace sneak {

void FOVKick::describe(StructBuilder<FOVKick>& b) {
    b.field("fovIncrease", &FOVKick::fovIncrease, Limit::atLeast(0).atMost(30).in("degrees"))
        .field("timeToIncrease", &FOVKick::timeToIncrease, Limit::above(0).in("s"))
        .field("timeToDecrease", &FOVKick::timeToDecrease, Limit::above(0).in("s"));
}

void FOVKick::setup(Camera& camera) {
    m_camera.reset(&camera);
    m_baseFov = camera.settings.fieldOfView;
    m_amount = 0.0f;
}

void FOVKick::apply() {
    if (Camera* camera = m_camera.get()) camera->settings.fieldOfView = m_baseFov + fovIncrease * easeInOut(m_amount);
}

Sequence FOVKick::kickUp(const Time& time) { return kick(time, 1.0f, timeToIncrease); }

Sequence FOVKick::kickDown(const Time& time) { return kick(time, 0.0f, timeToDecrease); }

// `time` is kept by reference across suspensions, so it must outlive the sequence, as must this
// object.
Sequence FOVKick::kick(const Time& time, float target, float duration) {
    // An older kick finds the number changed when it resumes and ends, so two never drive m_amount
    // together.
    const uint64_t cycle = ++m_cycle;
    // A full sweep takes `duration`; a kick from part way takes its share of it.
    const double rate = 1.0 / std::max(duration, 1e-3f);
    double last = time.time;
    for (;;) {
        if (m_cycle != cycle) co_return;
        const double dt = time.time - last;
        last = time.time;
        // A duration of 0.5 s gives a rate of 2, so a 0.1 s frame moves the amount by 0.2.
        m_amount = moveTowards(m_amount, target, static_cast<float>(dt * rate));
        apply();
        if (m_amount == target) co_return;
        co_await nextFrame();
    }
}

} // namespace sneak
