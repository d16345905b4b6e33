#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/DataFile.h"
#include "engine/core/TypeRegistry.h"

#include <cctype>
#include <filesystem>

namespace sneak {
namespace {

/// Controller names come from scene data and become file names: keep them to one plain name.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return name.find("..") == std::string::npos;
}

} // namespace

void registerAnimTypes(TypeRegistry& registry, Assets& assets, const std::string& animationDirectory) {
    Animator::registerType(registry);
    assets.registerLoader<AnimatorController>(
        [animationDirectory](const std::string& name, std::string& error) -> std::shared_ptr<AnimatorController> {
            if (!isPlainName(name)) {
                error = "'" + name + "' is not a valid controller name (letters, digits, '_', '-' and '.' only)";
                return nullptr;
            }
            const std::filesystem::path path = std::filesystem::path(animationDirectory) / (name + ".json");
            std::string text, why;
            switch (readDataFile(path.string(), kMaxDataFileBytes, text, why, animationDirectory)) {
            case DataFileStatus::Ok: break;
            case DataFileStatus::Missing:
                error = "no animator controller '" + name + "' (looked for " + path.string() + ")";
                return nullptr;
            case DataFileStatus::Unreadable: error = "animator controller '" + name + "': " + why; return nullptr;
            }
            if (jsonNestingDepth(text) > kMaxJsonNesting) {
                error = path.string() + ": nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
                return nullptr;
            }
            nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
            if (doc.is_discarded()) {
                error = path.string() + ": not valid JSON";
                return nullptr;
            }
            why.clear();
            auto controller = AnimatorController::parse(doc, name, why);
            if (!controller) error = path.string() + ": " + why;
            return controller;
        });
}

} // namespace sneak
