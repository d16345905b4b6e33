#pragma once
// Jump bob: a short dip of the camera, as after a landing.

#include "engine/core/FieldCodec.h"
#include "engine/core/Sequence.h"

#include <cstdint>

namespace sneak {

struct Time;

/// A timed dip read as a downward offset: eased down over `bobDuration`, back up over the same.
/// Start it with `startSequence(m_JumpBob.doBobCycle(time()))`; read offset() when placing the
/// camera. The sequence counts scaled time, so the dip stands still at time scale 0. Starting a
/// new dip ends the one in progress; the bob must outlive its sequence (keep it in the behaviour
/// that starts it).
/// Limits and units of its settings are given once, in its describe() (`sneak --settings` lists them).
struct LerpControlledBob {
    /// Time to dip down, and again to come back up.
    float bobDuration = 0.15f;
    /// Depth of the dip.
    float bobAmount = 0.06f;

    /// How far the camera is lowered now. [Units: m]
    float offset() const { return m_offset; }
    Sequence doBobCycle(const Time& time);

    static void describe(StructBuilder<LerpControlledBob>& b);

private:
    float m_offset = 0.0f;
    uint64_t m_cycle = 0;
};

} // namespace sneak
