/*
 * Turns the bytes of a WAV file into a clip of 16-bit samples. One walk over the chunks notes the
 * format fields and where the sample data lies; the checks run after it, so the two chunks may
 * come in either order. Each accepted encoding is then converted sample by sample, leaving stereo
 * interleaved as stored. Every failure sets the error text and returns null before a clip is made.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sneak {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Maps -1..1 to -32767..32767, so 0.5 becomes 16384; louder input is clamped first because it
// would not fit 16 bits.
int16_t toInt16(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

} // namespace

std::shared_ptr<AudioClip> decodeWav(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error) {
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "is not a RIFF/WAVE file";
        return nullptr;
    }

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    // Chunks are padded to an even size; an odd final chunk may lack its pad byte.
    for (size_t pos = 12; pos + 8 <= size;) {
        const uint8_t* chunk = data + pos;
        const size_t chunkSize = read32(chunk + 4);
        // A chunk may claim more bytes than the file holds. Reads are limited to what is really
        // there, so a data chunk cut short still yields its remaining samples.
        const size_t available = std::min(chunkSize, size - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) {
                error = "has a truncated format chunk";
                return nullptr;
            }
            format = read16(chunk + 8);
            channels = read16(chunk + 10);
            rate = read32(chunk + 12);
            bits = read16(chunk + 22);
            if (format == kFormatExtensible) {
                if (available < 40) {
                    error = "has a truncated extensible format chunk";
                    return nullptr;
                }
                // The extensible form keeps the real format code in the first two bytes of the
                // sub-format field, 24 bytes into the chunk body.
                format = read16(chunk + 8 + 24);
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = chunk + 8;
            pcmSize = available;
        }
        // Steps by the declared size, not the clamped one, so an overlong chunk ends the walk. A
        // 5-byte chunk advances 8 + 5 + 1 = 14.
        pos += 8 + chunkSize + (chunkSize & 1);
    }

    if (format == 0) {
        error = "has no format chunk";
        return nullptr;
    }
    if (!pcm) {
        error = "has no data chunk";
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        error = "has " + std::to_string(channels) + " channels (only mono and stereo are supported)";
        return nullptr;
    }
    if (rate < 8000 || rate > 192000) {
        error = "has an unsupported sample rate of " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    // Accepting only these widths also keeps bytesPerSample below from being zero.
    const bool intPcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24);
    const bool floatPcm = format == kFormatFloat && bits == 32;
    if (!intPcm && !floatPcm) {
        error = "uses an unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits); use 8, 16 or 24-bit PCM or 32-bit float";
        return nullptr;
    }

    const size_t bytesPerSample = bits / 8;
    // The division drops a partial sample at the end.
    const size_t count = pcmSize / bytesPerSample;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = pcm + i * bytesPerSample;
        if (floatPcm) {
            float f;
            uint32_t u = read32(s);
            std::memcpy(&f, &u, sizeof f);
            // NaN and infinity become silence, since clamping does not remove NaN and rounding it
            // has no defined result.
            samples[i] = toInt16(std::isfinite(f) ? f : 0.0f);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives
            // 32512.
            samples[i] = static_cast<int16_t>((static_cast<int>(s[0]) - 128) * 256);
        } else if (bits == 16) {
            samples[i] = static_cast<int16_t>(read16(s));
        } else {
            // Skips the lowest of the three bytes and keeps the top 16 bits, sign included:
            // 0x123456 becomes 0x1234.
            samples[i] = static_cast<int16_t>(read16(s + 1));
        }
    }
    if (samples.size() < channels) {
        error = "holds no samples";
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, std::move(samples), static_cast<int>(rate), channels);
}

} // namespace sneak
