/*
 * Connects Animator and its JSON controllers to the engine: it registers the component type, a
 * document description that can check a controller file by path, and a loader that turns a name
 * into a parsed controller. Checker and loader read with the same size limit and base directory
 * and use the same parser, but the checker returns the whole result while the loader returns a
 * pointer or an error text.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/DataDocument.h"
#include "engine/core/TypeRegistry.h"

#include <cctype>
#include <filesystem>

namespace sneak {
namespace {

/// Controller names come from scene data and become file names: keep them to one plain name.
bool isPlainName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..".
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    // Path separators fail here. The cast is needed because isalnum is undefined for negative char
    // values.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    // "door.v2" passes, "door..v2" does not.
    return name.find("..") == std::string::npos;
}

} // namespace

void registerAnimTypes(TypeRegistry& registry, Assets& assets, const std::string& animationDirectory) {
    Animator::registerType(registry);
    auto document = std::make_shared<DocumentDesc>();
    document->name = "animator controller";
    document->location = "animations/<name>.json";
    document->path = animationDirectory;
    document->isFolder = true;
    document->root = AnimatorController::description();
    // The directory is captured by value because the callback outlives this call.
    document->check = [animationDirectory](const std::string& path) {
        LoadResult result;
        nlohmann::json doc;
        // The stem of "door.json" is "door", the same name the loader would pass to the parser.
        if (readJsonFile(path, kMaxDataFileBytes, doc, result, animationDirectory) == DataFileStatus::Ok)
            AnimatorController::parse(doc, std::filesystem::path(path).stem().string(), path, result);
        return result;
    };
    registry.addDocument(std::move(document));
    assets.registerLoader<AnimatorController>(
        [animationDirectory](const std::string& name, std::string& error) -> std::shared_ptr<AnimatorController> {
            // Tested before the name becomes part of a path.
            if (!isPlainName(name)) {
                error = "'" + name + "' is not a valid controller name (letters, digits, '_', '-' and '.' only)";
                return nullptr;
            }
            const std::string path = (std::filesystem::path(animationDirectory) / (name + ".json")).string();
            LoadResult result;
            nlohmann::json doc;
            switch (readJsonFile(path, kMaxDataFileBytes, doc, result, animationDirectory)) {
            case DataFileStatus::Ok: break;
            // A missing file gets its own message with the path tried, while an unreadable one
            // passes on what the reader recorded.
            case DataFileStatus::Missing:
                error = "no animator controller '" + name + "' (looked for " + path + ")";
                return nullptr;
            case DataFileStatus::Unreadable: error = result.lines(); return nullptr;
            }
            auto controller = AnimatorController::parse(doc, name, path, result);
            if (!controller) error = result.lines();
            return controller;
        });
}

} // namespace sneak
