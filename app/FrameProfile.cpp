#include "app/FrameProfile.h"

#include <algorithm>
#include <numeric>
#include <sys/resource.h>

namespace sneak {

void FrameProfile::print() const {
    std::vector<float> sorted = m_micros;
    std::sort(sorted.begin(), sorted.end());
    double mean = sorted.empty() ? 0.0 : std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
    float p99 = sorted.empty() ? 0.0f : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames=%zu frame_us_mean=%.1f frame_us_p99=%.1f peak_rss_kib=%ld\n", sorted.size(), mean, p99,
                usage.ru_maxrss);
}

} // namespace sneak
