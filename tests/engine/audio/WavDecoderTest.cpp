/*
 * Builds WAV files byte by byte in memory and checks what the decoder makes of them. A few small
 * writers append little-endian numbers and chunk tags to a byte vector, and one builder strings
 * them together into a whole file around a given payload. The first test compares the decoded
 * 16-bit samples for the supported encodings; the second checks that unplayable files give no clip
 * and an error that says why.
 */
#include "engine/audio/WavDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sneak {
namespace {

// WAV stores the low byte first: 0x1234 is written as 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, which with put16 gives four bytes in little-endian order.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, static_cast<uint16_t>(v >> 16));
}
// push_back rather than insert: g++ 12 misreports inserts into small vectors as overflows.
void append(std::vector<uint8_t>& b, const std::vector<uint8_t>& bytes) {
    for (uint8_t v : bytes) b.push_back(v);
}
// Four characters are read whatever the text holds, so a shorter tag must be padded, as "fmt " is
// with its space.
void tag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

/// A WAV file with a format chunk of `format`/`bits` (extensible when asked) and `payload` as data.
std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& payload, bool extensible = false) {
    std::vector<uint8_t> b;
    tag(b, "RIFF");
    // The overall size stays 0 in these files, so the decoding cases pass only if the decoder does
    // not depend on it.
    put32(b, 0);
    tag(b, "WAVE");
    tag(b, "LIST"); // an unrelated chunk of odd size, padded
    // The stated size is 3 but four bytes follow, since RIFF pads chunks to an even length. A
    // reader that skips just 3 bytes would miss the format chunk behind it.
    put32(b, 3);
    append(b, {'a', 'b', 'c', 0});
    tag(b, "fmt ");
    // The extensible form adds 24 bytes to the plain 16: a 2-byte extension size and the 22 bytes
    // it announces.
    put32(b, extensible ? 40 : 16);
    // 0xFFFE says that the real format stands further on, in the first two bytes of the sub-format
    // field.
    put16(b, extensible ? 0xFFFE : format);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, static_cast<uint16_t>(channels * bits / 8));
    put16(b, bits);
    if (extensible) {
        // 22 = 2 for the valid bits, 4 for the channel mask and 16 for the sub-format, which is
        // the format number and the 14 bytes after it.
        put16(b, 22);
        put16(b, bits);
        put32(b, 0);
        put16(b, format);
        append(b, std::vector<uint8_t>(14, 0));
    }
    tag(b, "data");
    put32(b, static_cast<uint32_t>(payload.size()));
    append(b, payload);
    return b;
}

TEST(WavDecoderTest, DecodesEachSupportedEncodingToSixteenBits) {
    std::vector<uint8_t> pcm16;
    put16(pcm16, 0x1234);
    put16(pcm16, static_cast<uint16_t>(-200));
    // Low byte first, these are 0x123400 and 0x8000FF. Dropping the lowest byte leaves 0x1234 and
    // 0x8000, the most negative 16-bit sample.
    std::vector<uint8_t> pcm24 = {0x00, 0x34, 0x12, 0xFF, 0x00, 0x80};
    std::vector<uint8_t> pcmFloat;
    const float values[] = {0.5f, -2.0f};
    for (float f : values) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(pcmFloat, u);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int channels;
        std::vector<int16_t> samples;
    };
    // 8-bit samples are unsigned around 128: 255 becomes (255 - 128) * 256 = 32512 and 0 becomes
    // -32768. Floats scale by 32767: 0.5 gives 16383.5, rounded to 16384, while -2 is first
    // clamped to -1 and so ends at -32767.
    const Case cases[] = {
        {"16-bit mono", wav(1, 1, 22050, 16, pcm16), 1, {0x1234, -200}},
        {"8-bit stereo, unsigned", wav(1, 2, 11025, 8, {128, 255, 0, 128}), 2, {0, 127 * 256, -128 * 256, 0}},
        {"24-bit keeps the top bits", wav(1, 1, 48000, 24, pcm24), 1, {0x1234, static_cast<int16_t>(0x8000)}},
        {"float, clamped", wav(3, 1, 44100, 32, pcmFloat), 1, {16384, -32767}},
        {"extensible 16-bit", wav(1, 1, 22050, 16, pcm16, true), 1, {0x1234, -200}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = decodeWav("clip", c.file, error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->samples(), c.samples) << c.what;
    }
}

TEST(WavDecoderTest, RefusesWhatItCannotPlay) {
    struct Case {
        std::vector<uint8_t> file;
        const char* expected;
    };
    std::vector<uint8_t> noData = wav(1, 1, 22050, 16, {});
    // With an empty payload the file ends in the 4-byte tag and the 4-byte size. Cutting them
    // leaves no data chunk, a different error from a data chunk of size 0, which is the last case.
    noData.resize(noData.size() - 8); // drop the data chunk header
    const Case cases[] = {
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
        {wav(1, 6, 22050, 16, {0, 0}), "6 channels"},
        {wav(2, 1, 22050, 4, {0, 0}), "unsupported encoding"},
        {wav(1, 1, 1000, 16, {0, 0}), "unsupported sample rate"},
        {noData, "no data chunk"},
        {wav(1, 1, 22050, 16, {}), "holds no samples"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeWav("bad", c.file, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

} // namespace
} // namespace sneak
