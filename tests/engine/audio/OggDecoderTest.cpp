/*
 * Decodes the game's real Ogg recordings and checks their format, length and loudness, then feeds
 * the decoder damaged bytes and expects no clip and an error text. The files are read from the
 * data folder, so the results depend on the recordings as well as on the decoder.
 */
#include "engine/audio/OggDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sneak {
namespace {

std::filesystem::path audioFolder() { return std::filesystem::path(SNEAK_DATA_DIR) / "audio"; }

// A file that cannot be opened gives an empty vector, which the decoder then has to refuse.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the largest sample as a share of full scale, or 0 for an empty clip. The 0.1 asked for
// below means a sample of about 3277.
float peak(const AudioClip& clip) {
    int m = 0;
    for (int16_t s : clip.samples()) m = std::max(m, std::abs(static_cast<int>(s)));
    return static_cast<float>(m) / 32767.0f;
}

TEST(OggDecoderTest, EveryRecordedClipInTheDataFolderDecodesAudibleAtTheMixingRate) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(audioFolder())) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        auto clip = decodeOgg(entry.path().stem().string(), readFile(entry.path()), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_GT(peak(*clip), 0.1f) << "too quiet";
        // Mono: the positional sounds to be placed in space, the music to cost the mixer one
        // channel.
        EXPECT_EQ(clip->channels(), 1);
        ++count;
    }
    // Without this the test would pass on a folder that holds no Ogg files.
    EXPECT_GT(count, 0);
}

TEST(OggDecoderTest, PaddedStepLastsItsPace) {
    std::string error;
    auto walk = decodeOgg("w", readFile(audioFolder() / "NeighbourStep_Wood.ogg"), error);
    auto run = decodeOgg("r", readFile(audioFolder() / "NeighbourRun_Wood.ogg"), error);
    ASSERT_TRUE(walk && run) << error;
    EXPECT_NEAR(walk->length(), 0.5f, 0.002f);
    EXPECT_NEAR(run->length(), 0.33f, 0.002f);
}

TEST(OggDecoderTest, DamagedFilesAreRefusedWithASentence) {
    const std::vector<uint8_t> good = readFile(audioFolder() / "DoorOpen.ogg");
    // Guards the 60-byte copy below against reading past the end of a short file.
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 60);
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> scrambled = good;
    // Ogg's four-byte capture pattern stays intact, so the file still looks like Ogg at its start.
    // Bytes 30, 37, 44 and so on each change, since XOR with a nonzero value never leaves a byte
    // as it was.
    for (size_t i = 30; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut in its first page", headerOnly},
        {"another format", wav},
        {"scrambled past the capture pattern", scrambled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = decodeOgg("x", c.bytes, error);
        EXPECT_FALSE(clip);
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace sneak
