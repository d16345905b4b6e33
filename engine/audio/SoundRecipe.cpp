#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace sneak {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMaxLength = 60.0f;

/// Reads an optional number key within [lo, hi]; false with `error` set on a mistake.
bool readNumber(const nlohmann::json& obj, const char* key, float& out, float lo, float hi, const std::string& where,
                std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) {
        error = where + "'" + key + "' must be a number";
        return false;
    }
    double v = it->get<double>();
    if (!(v >= lo && v <= hi)) {
        std::ostringstream s;
        s << where << "'" << key << "' is " << v << ", outside " << lo << ".." << hi;
        error = s.str();
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool readInt(const nlohmann::json& obj, const char* key, int& out, int lo, int hi, const std::string& where,
             std::string& error) {
    float f = static_cast<float>(out);
    if (!readNumber(obj, key, f, static_cast<float>(lo), static_cast<float>(hi), where, error)) return false;
    if (f != std::floor(f)) {
        error = where + "'" + key + "' must be a whole number";
        return false;
    }
    out = static_cast<int>(f);
    return true;
}

bool parseWave(const std::string& text, Wave& out) {
    static const std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::Noise},
    };
    for (auto& [name, wave] : kWaves)
        if (text == name) return out = wave, true;
    return false;
}

bool parseLayer(const nlohmann::json& j, SoundLayer& layer, const std::string& where, std::string& error) {
    if (!j.is_object()) {
        error = where + "must be an object";
        return false;
    }
    static const char* kKnown[] = {"wave",   "gain",  "frequency", "glideTo",   "start",    "length",
                                   "attack", "decay", "release",   "lowpass",   "highpass", "notes",
                                   "tempo",  "beat",  "legato",    "transpose", "repeat"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKnown)) {
            error = where + "unknown key '" + it.key() + "'";
            return false;
        }
    auto wave = j.find("wave");
    if (wave == j.end() || !wave->is_string() || !parseWave(wave->get<std::string>(), layer.wave)) {
        error = where + "'wave' must be one of sine, square, triangle, saw, noise";
        return false;
    }
    if (auto notes = j.find("notes"); notes != j.end()) {
        if (!notes->is_string()) {
            error = where + "'notes' must be a string of note tokens";
            return false;
        }
        layer.notes = notes->get<std::string>();
    }
    const bool ok = readNumber(j, "gain", layer.gain, 0, 4, where, error) &&
                    readNumber(j, "frequency", layer.frequency, 20, 12000, where, error) &&
                    readNumber(j, "glideTo", layer.glideTo, 0, 12000, where, error) &&
                    readNumber(j, "start", layer.start, 0, kMaxLength, where, error) &&
                    readNumber(j, "length", layer.length, 0, kMaxLength, where, error) &&
                    readNumber(j, "attack", layer.attack, 0, 10, where, error) &&
                    readNumber(j, "decay", layer.decay, 0, 60, where, error) &&
                    readNumber(j, "release", layer.release, 0, 10, where, error) &&
                    readNumber(j, "lowpass", layer.lowpass, 0, 20000, where, error) &&
                    readNumber(j, "highpass", layer.highpass, 0, 20000, where, error) &&
                    readNumber(j, "tempo", layer.tempo, 20, 400, where, error) &&
                    readNumber(j, "beat", layer.beat, 0.01f, 64, where, error) &&
                    readNumber(j, "legato", layer.legato, 0.05f, 1, where, error) &&
                    readInt(j, "transpose", layer.transpose, -48, 48, where, error) &&
                    readInt(j, "repeat", layer.repeat, 1, 64, where, error);
    if (!ok) return false;
    if (layer.notes.empty() && !(layer.length > 0)) {
        error = where + "needs a 'length' above 0 (or 'notes')";
        return false;
    }
    return true;
}

/// Splits "C4+E4:2" into its pitches and beats; false for a malformed token.
bool parseToken(const std::string& token, float defaultBeats, std::vector<float>& pitches, float& beats) {
    pitches.clear();
    std::string body = token;
    beats = defaultBeats;
    if (auto colon = token.find(':'); colon != std::string::npos) {
        body = token.substr(0, colon);
        const std::string len = token.substr(colon + 1);
        char* end = nullptr;
        beats = std::strtof(len.c_str(), &end);
        if (len.empty() || *end != '\0' || !(beats > 0) || beats > 64) return false;
    }
    if (body == "-") return true;
    size_t from = 0;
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
    switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Square: return phase < 0.5 ? 0.7f : -0.7f;
    case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Saw: return static_cast<float>(2.0 * phase - 1.0) * 0.8f;
    case Wave::Noise:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<float>(static_cast<double>(noise) / 2147483648.0 - 1.0);
    }
    return 0.0f;
}

} // namespace

bool noteFrequency(const std::string& note, float& hz) {
    if (note.size() < 2) return false;
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        ++semitone, ++i;
    else if (note[i] == 'b')
        --semitone, ++i;
    if (i >= note.size()) return false;
    int octave = 0;
    bool negative = note[i] == '-';
    if (negative) ++i;
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) return false;
    octave = (note[i] - '0') * (negative ? -1 : 1);
    const int midi = (octave + 1) * 12 + semitone;
    hz = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    return true;
}

std::optional<SoundRecipe> SoundRecipe::parse(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "a recipe must be a JSON object";
        return std::nullopt;
    }
    SoundRecipe r;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        static const char* kKnown[] = {"sampleRate", "length", "gain", "seed", "loop", "layers", "comment"};
        if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKnown)) {
            error = "unknown key '" + it.key() + "'";
            return std::nullopt;
        }
    }
    if (!readInt(doc, "sampleRate", r.sampleRate, 8000, 48000, "", error) ||
        !readNumber(doc, "length", r.length, 0, kMaxLength, "", error) ||
        !readNumber(doc, "gain", r.gain, 0, 4, "", error) || !readInt(doc, "seed", r.seed, 0, 1 << 30, "", error))
        return std::nullopt;
    if (auto loop = doc.find("loop"); loop != doc.end()) {
        if (!loop->is_boolean()) {
            error = "'loop' must be true or false";
            return std::nullopt;
        }
        r.loop = loop->get<bool>();
    }
    auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array() || layers->empty()) {
        error = "'layers' must be a list of at least one layer";
        return std::nullopt;
    }
    r.layers.resize(layers->size());
    for (size_t i = 0; i < layers->size(); ++i) {
        const std::string where = "layer " + std::to_string(i + 1) + ": ";
        if (!parseLayer((*layers)[i], r.layers[i], where, error)) return std::nullopt;
        if (!r.layers[i].notes.empty()) {
            // Check the pattern now so a typo fails the load, not the render.
            std::istringstream tokens(r.layers[i].notes);
            std::string token;
            std::vector<float> pitches;
            float beats;
            while (tokens >> token)
                if (token != "|" && !parseToken(token, r.layers[i].beat, pitches, beats)) {
                    error = where + "bad note '" + token + "' (write e.g. C4, F#3:2, C4+E4+G4 or -)";
                    return std::nullopt;
                }
        }
    }
    if (r.clipLength() > kMaxLength) {
        error = "the clip would be longer than 60 s";
        return std::nullopt;
    }
    if (r.clipLength() <= 0) {
        error = "the clip would be empty";
        return std::nullopt;
    }
    if (const double work = r.synthesisSeconds(); work > kMaxSynthesisSeconds) {
        std::ostringstream s;
        s << "the layers synthesise " << work << " s of sound, over the " << kMaxSynthesisSeconds
          << " s synthesis budget of one recipe";
        error = s.str();
        return std::nullopt;
    }
    return r;
}

std::vector<SoundEvent> SoundRecipe::events() const {
    std::vector<SoundEvent> out;
    for (const SoundLayer& layer : layers) {
        if (layer.notes.empty()) {
            out.push_back({&layer, layer.start, layer.length, layer.frequency, layer.glideTo});
            continue;
        }
        const double secondsPerBeat = 60.0 / layer.tempo;
        const float ratio = layer.glideTo > 0 ? layer.glideTo / layer.frequency : 0.0f;
        const float shift = static_cast<float>(std::pow(2.0, layer.transpose / 12.0));
        double t = layer.start;
        std::vector<float> pitches;
        for (int rep = 0; rep < layer.repeat; ++rep) {
            std::istringstream tokens(layer.notes);
            std::string token;
            float beats;
            while (tokens >> token) {
                if (token == "|" || !parseToken(token, layer.beat, pitches, beats)) continue;
                const double span = beats * secondsPerBeat;
                for (float hz : pitches)
                    out.push_back({&layer, t, span * layer.legato, hz * shift, ratio > 0 ? hz * shift * ratio : 0.0f});
                t += span;
            }
        }
    }
    return out;
}

double SoundRecipe::clipLength() const {
    if (length > 0) return length;
    double end = 0.0;
    for (const SoundEvent& e : events()) {
        // A pattern's length is its full last beat, so loops keep their bar length.
        double eventEnd = e.start + (e.layer->notes.empty() ? e.length : e.length / e.layer->legato);
        end = std::max(end, eventEnd);
    }
    return end;
}

double SoundRecipe::synthesisSeconds() const {
    const double clip = clipLength();
    double total = 0.0;
    // As render() does: a sound stops at the clip's end unless the clip loops.
    for (const SoundEvent& e : events()) total += loop ? e.length : std::clamp(clip - e.start, 0.0, e.length);
    return total;
}

std::shared_ptr<AudioClip> SoundRecipe::render(const std::string& name) const {
    const size_t frames = std::max<size_t>(1, static_cast<size_t>(std::lround(clipLength() * sampleRate)));
    std::vector<float> mix(frames, 0.0f);
    const double rate = sampleRate;
    uint32_t eventIndex = 0;
    for (const SoundEvent& e : events()) {
        const SoundLayer& l = *e.layer;
        ++eventIndex;
        uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + eventIndex * 40503u + 1u;
        if (noise == 0) noise = 1;
        const size_t first = static_cast<size_t>(std::lround(e.start * rate));
        const size_t count = static_cast<size_t>(std::lround(e.length * rate));
        if (!loop && first >= frames) continue;
        const double lpA = l.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * l.lowpass / rate) : 1.0;
        const double hpA = l.highpass > 0 ? 1.0 - std::exp(-kTwoPi * l.highpass / rate) : 0.0;
        double lp = 0.0, hpLow = 0.0, phase = 0.0;
        const double glide = e.glideTo > 0 ? std::log(e.glideTo / e.frequency) : 0.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = i / rate;
            const double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
            double env = l.attack > 0 ? std::min(1.0, t / l.attack) : 1.0;
            if (l.decay > 0) env *= std::exp(-t / l.decay);
            const double left = e.length - t;
            if (l.release > 0 && left < l.release) env *= std::max(0.0, left / l.release);

            double s = oscillator(l.wave, phase, noise);
            const double hz = e.frequency * std::exp(glide * progress);
            phase += hz / rate;
            phase -= std::floor(phase);

            lp += lpA * (s - lp);
            s = lp;
            if (hpA > 0) {
                hpLow += hpA * (s - hpLow);
                s -= hpLow;
            }
            size_t at = first + i;
            if (at >= frames) {
                if (!loop) break;
                at %= frames;
            }
            mix[at] += static_cast<float>(s * env * l.gain);
        }
    }
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return std::make_shared<AudioClip>(name, std::move(samples), sampleRate, 1);
}

} // namespace sneak
