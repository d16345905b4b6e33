/*
 * Feeds small JSON recipes to the recipe parser and checks the values read, the samples rendered
 * and the exact sentences reported for bad input. Parsing gives a recipe, or a null result with
 * the reasons in a LoadResult; a parsed recipe renders to a clip of 16-bit samples. The last test
 * takes the longer path, loading clips by name through the asset store from files in a temporary
 * folder, so that file errors are covered too.
 */
#include "engine/audio/SoundRecipe.h"

#include "engine/audio/AudioTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/DataFile.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

nlohmann::json parseText(const char* text) { return nlohmann::json::parse(text); }

// Noise is the wave that could differ between renders. The seed stands in the recipe and the
// clip's name must play no part in the samples, so 'a' and 'b' have to match.
TEST(SoundRecipeTest, SameRecipeAlwaysRendersTheSameSamples) {
    const auto doc = parseText(R"({"seed": 5, "layers": [{"wave": "noise", "length": 0.1, "lowpass": 800}]})");
    LoadResult result;
    auto recipe = SoundRecipe::parse(doc, "r.json", result);
    ASSERT_TRUE(recipe) << result.lines();
    EXPECT_EQ(recipe->render("a")->samples(), recipe->render("b")->samples());
}

// C4 takes 1 beat, E4 1.5, the rest 0.5 and G4 1, at 0.5 s a beat. At 8000 Hz that makes 16000
// frames. The rest takes up time but adds no event, which leaves 3.
TEST(SoundRecipeTest, NotePatternSetsTheClipLengthFromTheTempo) {
    // 4 beats at 120 bpm with a half-beat rest: 2 s, whatever the legato.
    const auto doc = parseText(
        R"({"sampleRate": 8000, "layers": [{"wave": "sine", "tempo": 120, "legato": 0.5, "notes": "C4 E4:1.5 - :0.5 G4"}]})");
    LoadResult result;
    auto recipe = SoundRecipe::parse(doc, "r.json", result);
    ASSERT_FALSE(recipe) << "a lone ':0.5' is not a note";
    auto fixed = parseText(
        R"({"sampleRate": 8000, "layers": [{"wave": "sine", "tempo": 120, "legato": 0.5, "notes": "C4 E4:1.5 -:0.5 G4"}]})");
    // The refused parse left its errors in here, so they are cleared before the second parse
    // reports.
    result = {};
    recipe = SoundRecipe::parse(fixed, "r.json", result);
    ASSERT_TRUE(recipe) << result.lines();
    EXPECT_DOUBLE_EQ(recipe->clipLength(), 2.0);
    EXPECT_EQ(recipe->render("x")->frameCount(), 16000u);
    EXPECT_EQ(recipe->events().size(), 3u);
}

TEST(SoundRecipeTest, LoopsWrapTheirTailsToTheStart) {
    // A note that starts just before the end of the loop is heard at its start.
    const char* text = R"({"sampleRate": 8000, "length": 1.0, "loop": %s,
        "layers": [{"wave": "square", "frequency": 200, "start": 0.9, "length": 0.3, "attack": 0, "release": 0}]})";
    char buffer[512];
    for (bool loop : {false, true}) {
        std::snprintf(buffer, sizeof buffer, text, loop ? "true" : "false");
        LoadResult result;
        auto recipe = SoundRecipe::parse(nlohmann::json::parse(buffer), "r.json", result);
        ASSERT_TRUE(recipe) << result.lines();
        auto clip = recipe->render("x");
        const auto& s = clip->samples();
        // The note runs from 0.9 s to 1.2 s, so 0.2 s (1600 frames) hang over the end of the 1 s
        // clip. Wrapped, they land on the first 1600 frames. The first 800 are enough to tell:
        // they stay silent when the recipe does not loop.
        const bool headSounds = std::any_of(s.begin(), s.begin() + 800, [](int16_t v) { return v != 0; });
        EXPECT_EQ(headSounds, loop);
    }
}

TEST(SoundRecipeTest, NoteNamesGiveEqualTemperedPitches) {
    struct Case {
        const char* note;
        float hz;
    };
    // A semitone is a factor of 2^(1/12), counted from A4. C4 lies 9 below it: 440 * 2^(-9/12) =
    // 261.626. A#3 and Bb3 are two spellings of one pitch, 11 below.
    const Case cases[] = {{"A4", 440.0f}, {"C4", 261.626f}, {"A#3", 233.082f}, {"Bb3", 233.082f}, {"E1", 41.203f}};
    for (const Case& c : cases) {
        float hz = 0;
        ASSERT_TRUE(noteFrequency(c.note, hz)) << c.note;
        EXPECT_NEAR(hz, c.hz, 0.01f) << c.note;
    }
    float hz;
    // In turn: a letter outside A to G, no octave, a sharp without an octave, no letter, an octave
    // of two digits, and nothing at all.
    for (const char* bad : {"H4", "C", "C#", "4", "C44", ""}) EXPECT_FALSE(noteFrequency(bad, hz)) << bad;
}

TEST(SoundRecipeTest, EveryMistakeIsReportedAtItsKey) {
    struct Case {
        const char* recipe;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // a wave that is no word of the list; a layer without its length
        {R"({"layers": [{"wave": "hum", "length": 1}, {"wave": "sine"}]})",
         {"r.json: field 'layers[1].wave': unknown value 'hum' (expected one of sine, square, triangle, saw, noise)",
          "r.json: field 'layers[2].length': must be above 0 for a layer without 'notes'"}},
        // unknown keys, in a layer and at the top
        {R"({"volume": 1, "layers": [{"wave": "sine", "length": 1, "gian": 1}]})",
         {"r.json: field 'layers[1].gian': unknown setting (the settings here are: wave, gain, frequency, glideTo, "
          "start, length, attack, decay, release, lowpass, highpass, notes, tempo, beat, legato, transpose, repeat)",
          "r.json: field 'volume': unknown setting (the settings here are: sampleRate, length, gain, seed, loop, "
          "layers)"}},
        // a bad note token, every one of them
        {R"({"layers": [{"wave": "saw", "notes": "C4 X9 E4:x"}]})",
         {"r.json: field 'layers[1].notes': bad note 'X9' (write e.g. C4, F#3:2, C4+E4+G4 or -)",
          "r.json: field 'layers[1].notes': bad note 'E4:x' (write e.g. C4, F#3:2, C4+E4+G4 or -)"}},
        // numbers outside their limits, a fraction where a whole number goes, a wrong type
        {R"({"sampleRate": 100, "gain": 9, "layers": [{"wave": "sine", "length": 1, "repeat": 1.5, "tempo": "fast"}]})",
         {"r.json: field 'sampleRate': must be 8000 or more and at most 48000 (got 100)",
          "r.json: field 'gain': must be 0 or more and at most 4 (got 9)",
          "r.json: field 'layers[1].tempo': expected a number, got a string",
          "r.json: field 'layers[1].repeat': expected an integer, got a number"}},
        {R"({"layers": []})", {"r.json: field 'layers': must list at least 1 entry"}},
        {R"({"layers": [{"length": 1}]})", {"r.json: field 'layers[1].wave': is required"}},
        // the whole clip, once every layer reads
        {R"({"layers": [{"wave": "sine", "length": 50, "start": 20}]})",
         {"r.json: the clip would be longer than 60 s"}},
    };
    for (const Case& c : cases) {
        LoadResult result;
        EXPECT_FALSE(SoundRecipe::parse(nlohmann::json::parse(c.recipe), "r.json", result)) << c.recipe;
        // The whole list is compared, so an extra, missing or reordered sentence fails. The order
        // is the reader's, not the file's: 'tempo' is reported before 'repeat' although the recipe
        // writes it after. Layers are counted from 1.
        EXPECT_EQ(result.errors, c.expected) << c.recipe;
    }
}

TEST(SoundRecipeTest, AFileFullOfMistakesStopsAtTheErrorBudget) {
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 5000; ++i) layers.push_back({{"wave", "hum"}, {"length", 1}});
    LoadResult result;
    EXPECT_FALSE(SoundRecipe::parse({{"layers", layers}}, "r.json", result));
    // Reading stops once the budget is spent, and one closing sentence is added, hence the + 1.
    // That sentence spells out 200, so a change of the constant must change the text below too.
    ASSERT_EQ(result.errors.size(), kMaxLoadErrors + 1);
    EXPECT_EQ(result.errors.back(), "r.json: more than 200 problems; the rest of the file was not read");
}

// A recipe file goes through the shared opener: broken JSON names its byte, a file over the
// budget is refused unread, and the sentences reach the clip's loader.
TEST(SoundRecipeTest, RecipeFilesAreReadThroughTheSharedOpener) {
    testing::TempFolder folder;
    const std::string broken = folder.write("Broken.json", R"({"layers": [{"wave": "sine" "length": 1}]})");
    // One byte over the limit: 8 * 1024 * 1024 + 1 = 8388609, the size the message gives.
    const std::string giant = folder.sized("Giant.json", kMaxDataFileBytes + 1);
    const std::string wrong = folder.write("Wrong.json", R"({"layers": [{"wave": 1, "length": -1}]})");
    TypeRegistry registry;
    Assets assets;
    registerAudioTypes(registry, assets, folder.dir.string());
    std::string error;
    EXPECT_FALSE(assets.load<AudioClip>("Broken", error));
    // Bytes are counted from 1. A comma is missing after "sine", and byte 36 is the closing quote
    // of "length", the last byte of the token that could not follow.
    EXPECT_EQ(error, broken + ": malformed JSON at byte 36");
    EXPECT_FALSE(assets.load<AudioClip>("Giant", error));
    EXPECT_EQ(error, giant + ": is 8388609 bytes, larger than the 8 MiB file budget");
    EXPECT_FALSE(assets.load<AudioClip>("Wrong", error));
    // Both problems of the file arrive in one string, a line each, and each line repeats the path.
    // The text of the load before is replaced, not added to.
    EXPECT_EQ(error,
              wrong + ": field 'layers[1].wave': expected one of sine, square, triangle, saw, noise, got a number\n" +
                  wrong + ": field 'layers[1].length': must be 0 or more and at most 60 (got -1)");
}

} // namespace
} // namespace sneak
