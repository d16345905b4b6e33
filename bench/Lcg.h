#pragma once
// Deterministic numbers for the benchmarks' layouts and queries: every run measures the same work.

#include <cstdint>

namespace sneak::bench {

struct Lcg {
    uint32_t state = 12345;
    /// In [0, 1).
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

} // namespace sneak::bench
