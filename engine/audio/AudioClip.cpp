#include "engine/audio/AudioClip.h"

#include <cassert>

namespace sneak {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_sampleRate(sampleRate), m_channels(channels) {
    assert(channels == 1 || channels == 2);
    assert(sampleRate > 0);
    // A trailing half frame of a stereo clip cannot be played.
    if (m_channels == 2 && m_samples.size() % 2 != 0) m_samples.pop_back();
}

} // namespace sneak
