#include "engine/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

nlohmann::json parseText(const char* text) { return nlohmann::json::parse(text); }

TEST(SoundRecipeTest, SameRecipeAlwaysRendersTheSameSamples) {
    const auto doc = parseText(R"({"seed": 5, "layers": [{"wave": "noise", "length": 0.1, "lowpass": 800}]})");
    std::string error;
    auto recipe = SoundRecipe::parse(doc, error);
    ASSERT_TRUE(recipe) << error;
    EXPECT_EQ(recipe->render("a")->samples(), recipe->render("b")->samples());
}

TEST(SoundRecipeTest, NotePatternSetsTheClipLengthFromTheTempo) {
    // 4 beats at 120 bpm with a half-beat rest: 2 s, whatever the legato.
    const auto doc = parseText(
        R"({"sampleRate": 8000, "layers": [{"wave": "sine", "tempo": 120, "legato": 0.5, "notes": "C4 E4:1.5 - :0.5 G4"}]})");
    std::string error;
    auto recipe = SoundRecipe::parse(doc, error);
    ASSERT_FALSE(recipe) << "a lone ':0.5' is not a note";
    auto fixed = parseText(
        R"({"sampleRate": 8000, "layers": [{"wave": "sine", "tempo": 120, "legato": 0.5, "notes": "C4 E4:1.5 -:0.5 G4"}]})");
    recipe = SoundRecipe::parse(fixed, error);
    ASSERT_TRUE(recipe) << error;
    EXPECT_DOUBLE_EQ(recipe->clipLength(), 2.0);
    EXPECT_EQ(recipe->render("x")->frameCount(), 16000u);
    EXPECT_EQ(recipe->events().size(), 3u);
}

TEST(SoundRecipeTest, LoopsWrapTheirTailsToTheStart) {
    // A note that starts just before the end of the loop is heard at its start.
    const char* text = R"({"sampleRate": 8000, "length": 1.0, "loop": %s,
        "layers": [{"wave": "square", "frequency": 200, "start": 0.9, "length": 0.3, "attack": 0, "release": 0}]})";
    char buffer[512];
    std::string error;
    for (bool loop : {false, true}) {
        std::snprintf(buffer, sizeof buffer, text, loop ? "true" : "false");
        auto recipe = SoundRecipe::parse(nlohmann::json::parse(buffer), error);
        ASSERT_TRUE(recipe) << error;
        auto clip = recipe->render("x");
        const auto& s = clip->samples();
        const bool headSounds = std::any_of(s.begin(), s.begin() + 800, [](int16_t v) { return v != 0; });
        EXPECT_EQ(headSounds, loop);
    }
}

TEST(SoundRecipeTest, NoteNamesGiveEqualTemperedPitches) {
    struct Case {
        const char* note;
        float hz;
    };
    const Case cases[] = {{"A4", 440.0f}, {"C4", 261.626f}, {"A#3", 233.082f}, {"Bb3", 233.082f}, {"E1", 41.203f}};
    for (const Case& c : cases) {
        float hz = 0;
        ASSERT_TRUE(noteFrequency(c.note, hz)) << c.note;
        EXPECT_NEAR(hz, c.hz, 0.01f) << c.note;
    }
    float hz;
    for (const char* bad : {"H4", "C", "C#", "4", "C44", ""}) EXPECT_FALSE(noteFrequency(bad, hz)) << bad;
}

TEST(SoundRecipeTest, MistakesAreReportedByKey) {
    struct Case {
        const char* recipe;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"layers": [{"wave": "hum", "length": 1}]})", "layer 1: 'wave' must be one of"},
        {R"({"layers": [{"wave": "sine"}]})", "layer 1: needs a 'length'"},
        {R"({"layers": [{"wave": "sine", "length": 1, "gian": 1}]})", "layer 1: unknown key 'gian'"},
        {R"({"layers": [{"wave": "sine", "length": 1}, {"wave": "saw", "notes": "C4 X9"}]})", "layer 2: bad note 'X9'"},
        {R"({"sampleRate": 100, "layers": [{"wave": "sine", "length": 1}]})", "'sampleRate' is 100, outside"},
        {R"({"layers": []})", "'layers' must be a list of at least one layer"},
        {R"({"layers": [{"wave": "sine", "length": 50, "start": 20}]})", "longer than 60 s"},
        {R"({"volume": 1, "layers": [{"wave": "sine", "length": 1}]})", "unknown key 'volume'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SoundRecipe::parse(nlohmann::json::parse(c.recipe), error)) << c.recipe;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

} // namespace
} // namespace sneak
