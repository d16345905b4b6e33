/*
 * Registers the audio components and the loader that turns a clip name into sound. The name is
 * checked, then looked for as a recipe, an Ogg file and a WAV file in that order, and the first
 * file that exists decides the outcome. Recipes are synthesised, and the seconds they ask for are
 * added up per scene load against a budget. Failures return null with the reason in the error
 * string.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Assets.h"
#include "engine/core/DataDocument.h"
#include "engine/core/TypeRegistry.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>

namespace sneak {
namespace {

/// Clip names come from scene data and become file names: keep them to one plain file name.
bool isPlainName(const std::string& name) {
    // The characters allowed below leave out slashes, so "door-open 2" passes while "ui/door" and
    // "a..b" are refused.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != ' ') return false;
    return name.find("..") == std::string::npos;
}

/// Largest sound file read; the longest music is under half a MiB, a minute of 48 kHz stereo
/// WAV about 11 MiB.
constexpr size_t kMaxAudioFileBytes = 32u << 20;

/// Sound synthesised for the clips of the current scene load.
struct SynthesisSpent {
    unsigned load = 0;
    double seconds = 0.0;
};

std::shared_ptr<AudioClip> loadClip(const std::string& directory, const std::string& name, SynthesisSpent& spent,
                                    unsigned load, std::string& error) {
    if (!isPlainName(name)) {
        error = "'" + name + "' is not a valid clip name (letters, digits, '_', '-', '.' and spaces only)";
        return nullptr;
    }
    const std::filesystem::path recipePath = std::filesystem::path(directory) / (name + ".json");
    const std::filesystem::path oggPath = std::filesystem::path(directory) / (name + ".ogg");
    const std::filesystem::path wavPath = std::filesystem::path(directory) / (name + ".wav");
    LoadResult result;
    nlohmann::json doc;
    switch (readJsonFile(recipePath.string(), kMaxDataFileBytes, doc, result, directory)) {
    case DataFileStatus::Missing: break;
    case DataFileStatus::Unreadable: error = result.lines(); return nullptr;
    case DataFileStatus::Ok: {
        auto recipe = SoundRecipe::parse(doc, recipePath.string(), result);
        if (!recipe) {
            error = result.lines();
            return nullptr;
        }
        // A new load number starts the tally again from zero; the clips of one load share it.
        if (spent.load != load) spent = {load, 0.0};
        // With 5 s spent, a 3 s recipe makes the total 8. If that is over the budget, the recipe
        // is refused before any rendering and the tally stays at 5, so a shorter one can still
        // fit.
        const double total = spent.seconds + recipe->synthesisSeconds();
        if (total > SoundRecipe::kMaxSynthesisSecondsPerLoad) {
            std::ostringstream s;
            s << recipePath.string() << ": the clips of this load would synthesise " << total
              << " s of sound, over the " << SoundRecipe::kMaxSynthesisSecondsPerLoad
              << " s synthesis budget of one scene load";
            error = s.str();
            return nullptr;
        }
        spent.seconds = total;
        return recipe->render(name);
    }
    }
    // Reached only when no recipe file exists. Both decoders need the same signature, since the
    // list must have one element type.
    for (const auto& [path, decode] : {std::pair{oggPath, &decodeOgg}, std::pair{wavPath, &decodeWav}}) {
        std::vector<uint8_t> bytes;
        std::string why;
        switch (readDataBytes(path.string(), kMaxAudioFileBytes, bytes, why, directory)) {
        // The continue acts on the loop, not the switch, and so moves on to the next format.
        case DataFileStatus::Missing: continue;
        case DataFileStatus::Unreadable: error = why; return nullptr;
        case DataFileStatus::Ok: break;
        }
        auto clip = decode(name, bytes, why);
        // A file that fails to decode ends the search: a broken .ogg is reported even if a .wav of
        // the same name exists.
        if (!clip) error = path.string() + ": " + why;
        return clip;
    }
    error = "no audio clip '" + name + "' (looked for " + recipePath.string() + ", " + oggPath.string() + " and " +
            wavPath.string() + ")";
    return nullptr;
}

} // namespace

void registerAudioTypes(TypeRegistry& registry, Assets& assets, const std::string& audioDirectory) {
    AudioSource::registerType(registry);
    AudioListener::registerType(registry);
    auto document = std::make_shared<DocumentDesc>();
    document->name = "sound recipe";
    document->location = "audio/<name>.json";
    document->path = audioDirectory;
    document->isFolder = true;
    document->root = SoundRecipe::description();
    // Checks a recipe by parsing alone, so nothing is rendered or charged to the synthesis budget.
    document->check = [audioDirectory](const std::string& path) {
        LoadResult result;
        nlohmann::json doc;
        if (readJsonFile(path, kMaxDataFileBytes, doc, result, audioDirectory) == DataFileStatus::Ok)
            SoundRecipe::parse(doc, path, result);
        return result;
    };
    registry.addDocument(std::move(document));
    // Shared so that each copy of the loader counts against the same tally.
    auto spent = std::make_shared<SynthesisSpent>();
    assets.registerLoader<AudioClip>([audioDirectory, spent, &assets](const std::string& name, std::string& error) {
        return loadClip(audioDirectory, name, *spent, assets.loadNumber(), error);
    });
}

} // namespace sneak
