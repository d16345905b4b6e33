/*
 * Reads a sound described in JSON and synthesises it into a mono clip. Reading checks each field
 * against its limits, then the clip's length and the amount of sound to synthesise. events()
 * flattens the layers and their note patterns into a list of single sounds with start, length and
 * pitch; the length, the cost and the rendering all work from that list, so they agree on what is
 * played. render() adds every sound into one float buffer and converts it to 16 bits at the end.
 * The same recipe, seed included, gives the same noise each time.
 */
#include "engine/audio/SoundRecipe.h"

#include "engine/core/DataDocument.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace sneak {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMaxLength = 60.0f;

/// Splits "C4+E4:2" into its pitches and beats; false for a malformed token.
bool parseToken(const std::string& token, float defaultBeats, std::vector<float>& pitches, float& beats) {
    // "C4+E4:2" gives about 261.6 and 329.6 Hz for 2 beats; without a colon the layer's default
    // beats apply.
    pitches.clear();
    std::string body = token;
    beats = defaultBeats;
    if (auto colon = token.find(':'); colon != std::string::npos) {
        body = token.substr(0, colon);
        const std::string len = token.substr(colon + 1);
        char* end = nullptr;
        beats = std::strtof(len.c_str(), &end);
        // The whole text after the colon must be a number, so "C4:2x" is refused. The negated test
        // also catches NaN.
        if (len.empty() || *end != '\0' || !(beats > 0) || beats > 64) return false;
    }
    // A rest succeeds with no pitches: events() adds no sound for it but still moves on by its
    // beats.
    if (body == "-") return true;
    size_t from = 0;
    // Going on at from == size lets "C4+" yield an empty last note, which noteFrequency() refuses.
    while (from <= body.size()) {
        size_t plus = body.find('+', from);
        std::string note = body.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        float hz;
        if (!noteFrequency(note, hz)) return false;
        pitches.push_back(hz);
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    return !pitches.empty();
}

float oscillator(Wave wave, double phase, uint32_t& noise) {
    // Expects a phase in cycles, from 0 up to but not including 1. The triangle runs from -1 at 0
    // to 1 at 0.5 and back through 0 at 0.75.
    switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Square: return phase < 0.5 ? 0.7f : -0.7f;
    case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Saw: return static_cast<float>(2.0 * phase - 1.0) * 0.8f;
    case Wave::Noise:
        // Noise ignores the phase and steps its own state once per sample. The state must not be
        // 0, because these shifts would keep it there.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Maps the 32-bit state onto -1 to 1.
        return static_cast<float>(static_cast<double>(noise) / 2147483648.0 - 1.0);
    }
    return 0.0f;
}

} // namespace

bool noteFrequency(const std::string& note, float& hz) {
    if (note.size() < 2) return false;
    // Semitones above C within the octave.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        ++semitone, ++i;
    else if (note[i] == 'b')
        --semitone, ++i;
    // Refuses a name that ends after its accidental, such as "C#".
    if (i >= note.size()) return false;
    int octave = 0;
    bool negative = note[i] == '-';
    if (negative) ++i;
    // Exactly one digit must remain, so octaves run from -9 to 9 and "C10" is refused.
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) return false;
    octave = (note[i] - '0') * (negative ? -1 : 1);
    // A4 gives 5 * 12 + 9 = 69, which is 440 Hz. An accidental may step outside the octave: Cb4
    // gives 60 - 1 = 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    hz = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    return true;
}

// The lower limits above 0 on frequency, tempo and legato carry weight: events(), clipLength() and
// render() divide by these values without checking.
std::shared_ptr<const BlockDesc> SoundRecipe::description() {
    const Limit seconds = Limit::atLeast(0).atMost(kMaxLength).in("s");
    const Limit hertz = Limit::atLeast(0).atMost(20000).in("Hz; 0 is off");
    DocumentBuilder<SoundRecipe> b;
    b.field("sampleRate", &SoundRecipe::sampleRate, Limit::atLeast(8000).atMost(48000).in("Hz"))
        .field("length", &SoundRecipe::length, seconds)
        .field("gain", &SoundRecipe::gain, Limit::atLeast(0).atMost(4))
        .field("seed", &SoundRecipe::seed, Limit::atLeast(0).atMost(1 << 30))
        .field("loop", &SoundRecipe::loop)
        .list(
            "layers", &SoundRecipe::layers,
            [&](DocumentBuilder<SoundLayer>& l) {
                l.word("wave", &SoundLayer::wave,
                       std::vector<std::pair<std::string, Wave>>{{"sine", Wave::Sine},
                                                                 {"square", Wave::Square},
                                                                 {"triangle", Wave::Triangle},
                                                                 {"saw", Wave::Saw},
                                                                 {"noise", Wave::Noise}})
                    .required()
                    .field("gain", &SoundLayer::gain, Limit::atLeast(0).atMost(4))
                    .field("frequency", &SoundLayer::frequency, Limit::atLeast(20).atMost(12000).in("Hz"))
                    .field("glideTo", &SoundLayer::glideTo, Limit::atLeast(0).atMost(12000).in("Hz; 0 keeps the pitch"))
                    .field("start", &SoundLayer::start, seconds)
                    .field("length", &SoundLayer::length, seconds)
                    .field("attack", &SoundLayer::attack, Limit::atLeast(0).atMost(10).in("s"))
                    .field("decay", &SoundLayer::decay, Limit::atLeast(0).atMost(60).in("s; 0 holds the level"))
                    .field("release", &SoundLayer::release, Limit::atLeast(0).atMost(10).in("s"))
                    .field("lowpass", &SoundLayer::lowpass, hertz)
                    .field("highpass", &SoundLayer::highpass, hertz)
                    .field("notes", &SoundLayer::notes)
                    .field("tempo", &SoundLayer::tempo, Limit::atLeast(20).atMost(400).in("beats per minute"))
                    .field("beat", &SoundLayer::beat, Limit::atLeast(0.01).atMost(64).in("beats"))
                    .field("legato", &SoundLayer::legato, Limit::atLeast(0.05).atMost(1))
                    .field("transpose", &SoundLayer::transpose, Limit::atLeast(-48).atMost(48).in("semitones"))
                    .field("repeat", &SoundLayer::repeat, Limit::atLeast(1).atMost(64))
                    .validate([](SoundLayer& layer, LoadContext& ctx) {
                        // Below 0 is reported by the limit.
                        if (layer.notes.empty() && layer.length == 0.0f)
                            failAt(ctx, "length", "must be above 0 for a layer without 'notes'");
                        // Check the pattern now so a typo fails the load, not the render.
                        std::istringstream tokens(layer.notes);
                        // events() silently skips a token that does not parse, so a bad note has
                        // to be reported here. "|" is accepted as a bar line and has no effect on
                        // timing.
                        std::string token;
                        std::vector<float> pitches;
                        float beats;
                        while (tokens >> token)
                            if (token != "|" && !parseToken(token, layer.beat, pitches, beats))
                                failAt(ctx, "notes", "bad note '" + token + "' (write e.g. C4, F#3:2, C4+E4+G4 or -)");
                    });
            },
            1)
        .required();
    return b.done();
}

std::optional<SoundRecipe> SoundRecipe::read(const nlohmann::json& doc, LoadContext& outer) {
    CountingContext ctx(outer);
    SoundRecipe r;
    document_detail::readBlock(&r, *description(), doc, ctx);
    // The whole clip is measured only once every layer reads.
    if (ctx.problems() > 0) return std::nullopt;
    if (r.clipLength() > kMaxLength) {
        ctx.fail("the clip would be longer than 60 s");
    } else if (r.clipLength() <= 0) {
        // Reached for instance by a pattern of rests alone with no length given: it yields no
        // events.
        ctx.fail("the clip would be empty");
    } else if (const double work = r.synthesisSeconds(); work > kMaxSynthesisSeconds) {
        // Length alone does not bound the work, because overlapping layers and chords each cost
        // their own time.
        std::ostringstream s;
        s << "the layers synthesise " << work << " s of sound, over the " << kMaxSynthesisSeconds
          << " s synthesis budget of one recipe";
        ctx.fail(s.str());
    }
    if (ctx.problems() > 0) return std::nullopt;
    return r;
}

std::optional<SoundRecipe> SoundRecipe::parse(const nlohmann::json& doc, const std::string& source,
                                              LoadResult& result) {
    std::optional<SoundRecipe> r;
    DocumentContext ctx(source, result);
    ctx.run([&](LoadContext& context) { r = read(doc, context); });
    // A recipe is handed out only together with a result that is ok.
    if (!result.ok()) r.reset();
    return r;
}

// Each event points into `layers`, so the list is valid only while this recipe lives and its
// layers stay unchanged.
std::vector<SoundEvent> SoundRecipe::events() const {
    std::vector<SoundEvent> out;
    for (const SoundLayer& layer : layers) {
        if (layer.notes.empty()) {
            out.push_back({&layer, layer.start, layer.length, layer.frequency, layer.glideTo});
            continue;
        }
        const double secondsPerBeat = 60.0 / layer.tempo;
        // With notes, glideTo acts as an interval rather than a fixed target: 440 to 220 is a
        // ratio of 0.5, so every note falls by an octave.
        const float ratio = layer.glideTo > 0 ? layer.glideTo / layer.frequency : 0.0f;
        const float shift = static_cast<float>(std::pow(2.0, layer.transpose / 12.0));
        // Not reset between repeats, so each pass starts where the last one ended.
        double t = layer.start;
        std::vector<float> pitches;
        for (int rep = 0; rep < layer.repeat; ++rep) {
            std::istringstream tokens(layer.notes);
            std::string token;
            float beats;
            while (tokens >> token) {
                if (token == "|" || !parseToken(token, layer.beat, pitches, beats)) continue;
                // At tempo 120 a beat is 0.5 s, so "C4:2" spans 1 s; with legato 0.5 it sounds for
                // 0.5 s and the next note still starts 1 s later.
                const double span = beats * secondsPerBeat;
                for (float hz : pitches)
                    out.push_back({&layer, t, span * layer.legato, hz * shift, ratio > 0 ? hz * shift * ratio : 0.0f});
                // Advanced once per token, after all its pitches, so the notes of a chord start
                // together.
                t += span;
            }
        }
    }
    return out;
}

double SoundRecipe::clipLength() const {
    // A length given in the recipe wins, even if it cuts sounds short.
    if (length > 0) return length;
    double end = 0.0;
    for (const SoundEvent& e : events()) {
        // A pattern's length is its full last beat, so loops keep their bar length.
        double eventEnd = e.start + (e.layer->notes.empty() ? e.length : e.length / e.layer->legato);
        end = std::max(end, eventEnd);
    }
    return end;
}

// In a 2 s clip, a 1 s sound starting at 1.5 s counts 0.5 s, or the full 1 s if the clip loops. A
// sound starting after the end counts 0.
double SoundRecipe::synthesisSeconds() const {
    const double clip = clipLength();
    double total = 0.0;
    // As render() does: a sound stops at the clip's end unless the clip loops.
    for (const SoundEvent& e : events()) total += loop ? e.length : std::clamp(clip - e.start, 0.0, e.length);
    return total;
}

std::shared_ptr<AudioClip> SoundRecipe::render(const std::string& name) const {
    // At least one frame, so the wrap by `frames` below never divides by 0.
    const size_t frames = std::max<size_t>(1, static_cast<size_t>(std::lround(clipLength() * sampleRate)));
    std::vector<float> mix(frames, 0.0f);
    const double rate = sampleRate;
    uint32_t eventIndex = 0;
    for (const SoundEvent& e : events()) {
        const SoundLayer& l = *e.layer;
        ++eventIndex;
        // The event's number goes into the seed, so noise sounds differ from one another within a
        // clip.
        uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + eventIndex * 40503u + 1u;
        if (noise == 0) noise = 1;
        const size_t first = static_cast<size_t>(std::lround(e.start * rate));
        const size_t count = static_cast<size_t>(std::lround(e.length * rate));
        if (!loop && first >= frames) continue;
        // The share of the gap to the input that the filter closes per sample: 1000 Hz at a rate
        // of 22050 gives about 0.25. With the filter off it is 1, and the input passes through.
        const double lpA = l.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * l.lowpass / rate) : 1.0;
        const double hpA = l.highpass > 0 ? 1.0 - std::exp(-kTwoPi * l.highpass / rate) : 0.0;
        // Fresh for each sound, so overlapping ones do not disturb each other's filters or phase.
        double lp = 0.0, hpLow = 0.0, phase = 0.0;
        // Gliding in the logarithm makes the pitch move in even musical steps: from 440 to 220 Hz
        // it stands at about 311 Hz halfway, not 330.
        const double glide = e.glideTo > 0 ? std::log(e.glideTo / e.frequency) : 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = i / rate;
            // Dividing by count - 1 brings the last sample exactly to the target pitch; a single
            // sample stays at the start pitch.
            const double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
            // Attack, decay and release multiply, so they may overlap: halfway through a 0.1 s
            // sound with an attack and a release of 0.1 s each, the level is 0.5 * 0.5 = 0.25.
            double env = l.attack > 0 ? std::min(1.0, t / l.attack) : 1.0;
            if (l.decay > 0) env *= std::exp(-t / l.decay);
            const double left = e.length - t;
            if (l.release > 0 && left < l.release) env *= std::max(0.0, left / l.release);

            double s = oscillator(l.wave, phase, noise);
            const double hz = e.frequency * std::exp(glide * progress);
            // The phase is accumulated rather than computed from t, so a changing pitch causes no
            // jumps in the wave. The wrap keeps it in the range oscillator() expects.
            phase += hz / rate;
            phase -= std::floor(phase);

            lp += lpA * (s - lp);
            s = lp;
            if (hpA > 0) {
                // The high-pass tracks the slow part of the already low-passed signal and
                // subtracts it.
                hpLow += hpA * (s - hpLow);
                s -= hpLow;
            }
            size_t at = first + i;
            if (at >= frames) {
                if (!loop) break;
                // In a loop, what rings past the end is folded back onto the start: with 100
                // frames, position 105 lands on 5. The remainder also handles sounds several times
                // longer than the clip.
                at %= frames;
            }
            mix[at] += static_cast<float>(s * env * l.gain);
        }
    }
    // Overlapping sounds can sum past full scale, so each value is clamped before conversion: 1.5
    // becomes 32767 instead of overflowing 16 bits.
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return std::make_shared<AudioClip>(name, std::move(samples), sampleRate, 1);
}

} // namespace sneak
