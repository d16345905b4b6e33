/*
 * Sums up the recorded frame times in one line, sorting a copy because the growth figures need
 * m_micros in frame order.
 */
#include "app/FrameProfile.h"

#include <algorithm>
#include <numeric>
#include <sys/resource.h>

namespace sneak {

void FrameProfile::print() const {
    std::vector<float> sorted = m_micros;
    std::sort(sorted.begin(), sorted.end());
    double mean = sorted.empty() ? 0.0 : std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
    // 200 samples give index 198, the second largest.
    float p99 = sorted.empty() ? 0.0f : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    // Growth across the run: the first and the last tenth of the frames, in frame order.
    const size_t tenth = m_micros.size() / 10;
    // With fewer than ten samples `tenth` is 0 and both means print as 0.0, without a division by
    // zero.
    auto meanOf = [tenth](auto from) { return tenth ? std::accumulate(from, from + tenth, 0.0) / tenth : 0.0; };
    const double first = meanOf(m_micros.begin()), last = meanOf(m_micros.end() - tenth);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames=%zu frame_us_mean=%.1f frame_us_p99=%.1f peak_rss_kib=%ld frame_us_first_tenth=%.1f "
                "frame_us_last_tenth=%.1f\n",
                sorted.size(), mean, p99, usage.ru_maxrss, first, last);
}

} // namespace sneak
