#pragma once
// Wall-clock cost of each frame of a headless run (engine and game, no drawing), for benchmarks.

#include <chrono>
#include <cstdio>
#include <vector>

namespace sneak {

class FrameProfile {
public:
    /// Keeps room for `frames` samples up front so that recording never allocates.
    explicit FrameProfile(long frames) { m_micros.reserve(static_cast<size_t>(frames > 0 ? frames : 0)); }
    void begin() { m_start = std::chrono::steady_clock::now(); }
    void end() {
        if (m_micros.size() < m_micros.capacity())
            m_micros.push_back(
                std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - m_start).count());
    }
    /// Prints "frames=N frame_us_mean=M frame_us_p99=P peak_rss_kib=R frame_us_first_tenth=F
    /// frame_us_last_tenth=L" on one line to stdout.
    void print() const;

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<float> m_micros;
};

} // namespace sneak
