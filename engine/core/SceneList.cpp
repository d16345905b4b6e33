#include "engine/core/SceneList.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TemplateLibrary.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace sneak {

bool SceneList::loadFile(const std::string& path, std::string& error) {
    std::string text, why;
    if (readDataFile(path, kMaxDataFileBytes, text, why, std::filesystem::path(path).parent_path().string()) !=
        DataFileStatus::Ok) {
        error = why + " (the scene list)";
        return false;
    }
    if (!loadJson(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SceneList::loadJson(std::string_view text, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "malformed JSON in the scene list";
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = "the scene list needs {\"scenes\": [names...]}";
        return false;
    }
    std::vector<std::string> names;
    for (auto& n : doc["scenes"]) {
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = "every entry of \"scenes\" must be a non-empty name";
            return false;
        }
        // A scene name becomes data/scenes/<name>.json: one plain file name, like a template's.
        if (!isPlainDataName(n.get<std::string>())) {
            error = "'" + escapeForLog(n.get<std::string>()) +
                    "' is not a valid scene name (letters, digits, '_', '-' and spaces only)";
            return false;
        }
        for (auto& existing : names)
            if (existing == n.get<std::string>()) {
                error = "scene '" + existing + "' is listed twice";
                return false;
            }
        names.push_back(n.get<std::string>());
    }
    m_names = std::move(names);
    return true;
}

int SceneList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> SceneList::nameAt(int index) const {
    if (index < 0 || index >= count()) return std::nullopt;
    return m_names[static_cast<size_t>(index)];
}

} // namespace sneak
