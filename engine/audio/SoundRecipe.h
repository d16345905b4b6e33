#pragma once
// A recipe for a synthesised clip: layers of simple waves and noise with envelopes and filters,
// optionally played as a note pattern. Recipes live in data/audio/<name>.json, e.g.
//
//   {"length": 0.25, "gain": 0.9, "layers": [
//      {"wave": "noise", "length": 0.12, "attack": 0.002, "decay": 0.035, "lowpass": 900},
//      {"wave": "sine", "frequency": 95, "glideTo": 55, "length": 0.1, "decay": 0.04, "gain": 0.6}]}
//
//   {"loop": true, "layers": [
//      {"wave": "triangle", "tempo": 96, "beat": 0.5, "notes": "C3 E3 G3 E3 | A2:2 -:2", "gain": 0.3}]}
//
// A note token is a pitch ("C4", "F#3", "Bb2"), a chord ("C4+Eb4+G4") or a rest ("-"), with an
// optional length in beats after a colon ("G3:2"); "|" marks bars for the reader only.
// Each key's limit and unit is written once, in the recipe's description (SoundRecipe.cpp), and
// listed by `sneak --settings`.

#include "engine/audio/AudioClip.h"
#include "engine/core/LoadResult.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sneak {

struct BlockDesc;
class LoadContext;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// One layer of a recipe: a single sound, or a note pattern when `notes` is set.
struct SoundLayer {
    Wave wave = Wave::Sine;
    /// Loudness of the layer.
    float gain = 1.0f;
    /// Pitch of a single sound (ignored by noise and note patterns).
    float frequency = 440.0f;
    /// Pitch at the end of each sound, gliding from `frequency`; 0 keeps the pitch.
    float glideTo = 0.0f;
    /// When the layer starts in the clip.
    float start = 0.0f;
    /// Length of a single sound (note patterns take it from the tempo).
    float length = 0.0f;
    /// Rise time of each sound.
    float attack = 0.005f;
    /// Exponential fall time constant of each sound; 0 holds the level.
    float decay = 0.0f;
    /// Linear fade at the end of each sound.
    float release = 0.01f;
    /// One-pole low-pass cut-off; 0 is off.
    float lowpass = 0.0f;
    /// One-pole high-pass cut-off; 0 is off.
    float highpass = 0.0f;
    /// Note pattern; empty for a single sound.
    std::string notes;
    /// Beats per minute of the pattern.
    float tempo = 120.0f;
    /// Beats of a note token without an explicit length.
    float beat = 1.0f;
    /// Part of each note's time that sounds.
    float legato = 0.9f;
    /// Semitones added to every note.
    int transpose = 0;
    /// Times the pattern plays back to back.
    int repeat = 1;
};

/// One sound of a layer after note patterns are expanded.
struct SoundEvent {
    const SoundLayer* layer;
    double start;
    double length;
    float frequency;
    float glideTo;
};

class SoundRecipe {
public:
    /// Samples per second of the clip.
    int sampleRate = 22050;
    /// Clip length; 0 takes the end of the last sound.
    float length = 0.0f;
    /// Loudness of the mix; the result is clamped to full scale.
    float gain = 1.0f;
    /// Seed of the noise layers: the same recipe always gives the same samples.
    int seed = 1;
    /// A loop: sound that runs past the end wraps to the start, so the loop joins seamlessly.
    bool loop = false;
    std::vector<SoundLayer> layers;

    /// Reads a recipe through its description; every problem goes to `ctx`, named by its key.
    /// Nothing when there was any.
    static std::optional<SoundRecipe> read(const nlohmann::json& doc, LoadContext& ctx);
    /// Reads a recipe file's document; `source` names it in the sentences of `result`.
    static std::optional<SoundRecipe> parse(const nlohmann::json& doc, const std::string& source, LoadResult& result);
    /// The keys of a recipe with their limits and units (the reader's and `--settings`').
    static std::shared_ptr<const BlockDesc> description();
    /// The sounds every layer plays, in layer order.
    std::vector<SoundEvent> events() const;
    /// Length of the clip the recipe renders, in seconds.
    double clipLength() const;
    /// Sound the renderer synthesises: every event's samples, summed over layers and notes (what
    /// the load costs, unlike the clip's length), in seconds.
    double synthesisSeconds() const;
    /// Most sound one recipe may synthesise; a recipe over it is refused at load, so that layers
    /// each within their limits cannot add up to minutes of work. The music, the biggest, needs
    /// under 100 s. In seconds.
    static constexpr double kMaxSynthesisSeconds = 600.0;
    /// Most sound the recipes one scene load renders may synthesise together, so that many
    /// recipes each under their own budget cannot add up to minutes of work either. Every level
    /// together renders under 200 s. In seconds.
    static constexpr double kMaxSynthesisSecondsPerLoad = 1200.0;
    /// Synthesises the clip (mono).
    std::shared_ptr<AudioClip> render(const std::string& name) const;
};

/// Frequency of a note name such as "A4" (440 Hz), "C#3" or "Bb2"; false for anything else.
bool noteFrequency(const std::string& note, float& hz);

} // namespace sneak
