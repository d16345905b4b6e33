/*
 * Plays a dip as a coroutine that rewrites one shared offset each frame, following an eased ramp
 * down and back up.
 */
#include "engine/anim/LerpControlledBob.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace sneak {

void LerpControlledBob::describe(StructBuilder<LerpControlledBob>& b) {
    b.field("bobDuration", &LerpControlledBob::bobDuration, Limit::above(0).in("s"))
        .field("bobAmount", &LerpControlledBob::bobAmount, Limit::atLeast(0).atMost(0.5).in("m"));
}

Sequence LerpControlledBob::doBobCycle(const Time& time) {
    const uint64_t cycle = ++m_cycle;
    const double start = time.time;
    const double duration = std::max(bobDuration, 1e-3f);
    for (;;) {
        // A superseded dip leaves without clearing m_offset, which now belongs to the newer one.
        if (m_cycle != cycle) co_return;
        const double t = time.time - start;
        if (t >= 2.0 * duration) break;
        // With a duration of 0.2 s, t = 0.3 gives 2 - 1.5 = 0.5, halfway back up.
        const double phase = t < duration ? t / duration : 2.0 - t / duration;
        m_offset = bobAmount * easeInOut(static_cast<float>(phase));
        co_await nextFrame();
    }
    m_offset = 0.0f;
}

} // namespace sneak
