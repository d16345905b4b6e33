#pragma once
// A clip: 16-bit PCM samples in memory, made by the synthesiser or read from a WAV file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sneak {

class OpenAlBuffer;

/// Sound data of one clip. Immutable once made; shared by every source that plays it.
/// The audio system uploads it to the sound library the first time it is played.
class AudioClip {
public:
    /// `samples` are interleaved when `channels` is 2.
    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate, int channels);

    const std::string& name() const { return m_name; }
    /// Samples per second of one channel. In Hz, 8000 to 192000.
    int sampleRate() const { return m_sampleRate; }
    /// 1 (mono) or 2 (stereo). Only mono clips are placed in space.
    int channels() const { return m_channels; }
    const std::vector<int16_t>& samples() const { return m_samples; }
    /// Samples per channel.
    size_t frameCount() const { return m_samples.size() / static_cast<size_t>(m_channels); }
    /// Playing time at pitch 1. [Units: s]
    float length() const { return static_cast<float>(static_cast<double>(frameCount()) / m_sampleRate); }

    /// The sound library's copy of the samples; set by the audio system on first play.
    const std::shared_ptr<OpenAlBuffer>& uploaded() const { return m_uploaded; }
    void setUploaded(std::shared_ptr<OpenAlBuffer> buffer) const { m_uploaded = std::move(buffer); }

private:
    std::string m_name;
    std::vector<int16_t> m_samples;
    int m_sampleRate;
    int m_channels;
    mutable std::shared_ptr<OpenAlBuffer> m_uploaded;
};

} // namespace sneak
