/*
 * Turns the bytes of an Ogg Vorbis file into a clip of 16-bit samples in one call. Channel count,
 * rate and declared length are checked before memory for samples is reserved; then fixed-size
 * chunks are decoded and appended until the stream ends. Each refusal returns null with its reason
 * in `error`, and closes the decoder if it had opened.
 */
#include "engine/audio/OggDecoder.h"

#include <climits>
#include <sstream>

// Desktop builds link Debian's libstb, which holds the decoder; the browser build compiles it once
// in its own stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace sneak {

std::shared_ptr<AudioClip> decodeOgg(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error) {
    // The decoder takes the size as an int, so a larger buffer is refused before the cast below
    // could cut it short.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "not an Ogg Vorbis file (empty or too large)";
        return nullptr;
    }
    int status = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &status, nullptr);
    if (!vorbis) {
        std::ostringstream s;
        s << "not a readable Ogg Vorbis file (decoder error " << status << ")";
        error = s.str();
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    // The stream's own length is read from its last page; a missing one reads 0 and is decoded
    // to the end within the same ceiling.
    const unsigned declared = stb_vorbis_stream_length_in_samples(vorbis);
    // At 44100 Hz this is 300 * 44100 = 13230000 frames. A rate of 0 or less counts as 1 just to
    // keep the product positive; the rate check below refuses it.
    const auto maxFrames = static_cast<size_t>(kOggMaxSeconds * (rate > 0 ? rate : 1));
    if (channels < 1 || channels > kOggMaxChannels) {
        error = "has " + std::to_string(channels) + " channels; clips are mono or stereo";
    } else if (rate < 8000 || rate > 192000) {
        error = "has a sample rate of " + std::to_string(rate) + " Hz, outside 8000..192000";
    } else if (declared > maxFrames) {
        error = "is longer than the " + std::to_string(static_cast<int>(kOggMaxSeconds)) + " s a clip may last";
    }
    // `error` doubles as the flag for the checks above, so it must arrive empty: leftover text
    // would refuse a good file.
    if (!error.empty()) {
        stb_vorbis_close(vorbis);
        return nullptr;
    }
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(declared) * static_cast<size_t>(channels));
    constexpr int kChunkFrames = 4096;
    std::vector<short> chunk(static_cast<size_t>(kChunkFrames * channels));
    for (;;) {
        // The size passed in counts shorts over all channels, the result counts frames: a full
        // stereo chunk is 8192 shorts but 4096 frames.
        const int frames =
            stb_vorbis_get_samples_short_interleaved(vorbis, channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(frames) * channels);
        // Checked per chunk because the declared length may read 0; decoding overruns the ceiling
        // by one chunk at most.
        if (samples.size() / static_cast<size_t>(channels) > maxFrames) {
            stb_vorbis_close(vorbis);
            error = "is longer than the " + std::to_string(static_cast<int>(kOggMaxSeconds)) + " s a clip may last";
            return nullptr;
        }
    }
    stb_vorbis_close(vorbis);
    if (samples.empty()) {
        error = "holds no sound";
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, std::move(samples), rate, channels);
}

} // namespace sneak
