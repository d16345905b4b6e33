#pragma once
// The engine's random generator: one seeded stream, so a run with the same seed plays the same.

#include <cstdint>
#include <random>

namespace sneak {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed5eedULL) : m_engine(seed) {}
    void seed(uint64_t s) { m_engine.seed(s); }
    /// A float in [min, max], both ends included.
    float range(float min, float max) {
        if (!(max > min)) return min;
        // Draw over the closed interval: 2^24 + 1 equally spaced values.
        constexpr uint32_t kSteps = 1u << 24;
        std::uniform_int_distribution<uint32_t> d(0, kSteps);
        return min + (max - min) * (static_cast<float>(d(m_engine)) / static_cast<float>(kSteps));
    }
    /// An int in [min, max), as the platform's integer range.
    int range(int min, int max) {
        if (max <= min) return min;
        std::uniform_int_distribution<int> d(min, max - 1);
        return d(m_engine);
    }
    /// A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 m_engine;
};

} // namespace sneak
