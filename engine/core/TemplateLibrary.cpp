/*
 * Finds template trees by name, first in the cache, then as a JSON file in the template directory,
 * and keeps what it parsed. Lookups end in the three-argument get(); has() and the shorter get()
 * drop part of its answer. Failures are not cached, so a name that failed is tried afresh the next
 * time.
 */
#include "engine/core/TemplateLibrary.h"

#include "engine/core/DataDocument.h"
#include "engine/core/Log.h"

#include <cctype>

namespace sneak {

void TemplateLibrary::add(const std::string& name, nlohmann::json tree) {
    for (auto& [n, t] : m_cache)
        if (n == name) {
            // Replaced in place, so a pointer handed out earlier by get() now shows the new tree.
            t = std::move(tree);
            return;
        }
    m_cache.emplace_back(name, std::move(tree));
}

bool TemplateLibrary::has(const std::string& name) {
    std::string err;
    return get(name, err) != nullptr;
}

const nlohmann::json* TemplateLibrary::get(const std::string& name, std::string& error) {
    bool missing = false;
    return get(name, error, missing);
}

const nlohmann::json* TemplateLibrary::get(const std::string& name, std::string& error, bool& missing) {
    missing = false;
    // Searched before the name check, so trees put in by add() may have names that no file could
    // have.
    for (auto& [n, t] : m_cache)
        if (n == name) return &t;
    // Template names are plain file names: nothing that could leave the templates folder.
    if (!isPlainDataName(name)) {
        // Escaped because this name failed the check; the later messages print names that passed
        // it.
        error = "'" + escapeForLog(name) + "' is not a valid template name";
        return nullptr;
    }
    std::string path = m_directory + "/" + name + ".json";
    std::string text, why;
    switch (readDataFile(path, kMaxDataFileBytes, text, why, m_directory)) {
    case DataFileStatus::Ok: break;
    case DataFileStatus::Missing:
        // Templates were once named with spaces ("Oak Chair"); scene data that still names them
        // so finds the file of the name without them ("OakChair").
        if (name.find(' ') != std::string::npos) {
            std::string joined;
            for (char c : name)
                if (c != ' ') joined += c;
            if (!joined.empty() && joined != name) {
                // Recurses once at most, as the joined name has no spaces left.
                const nlohmann::json* tree = get(joined, error, missing);
                if (!tree) {
                    if (missing) error = "no template named '" + name + "' (" + m_directory + "/" + joined + ".json)";
                    return nullptr;
                }
                // Copied into an entry under the spaced name, so its next lookup ends at the
                // cache.
                m_cache.emplace_back(name, *tree);
                return &m_cache.back().second;
            }
        }
        missing = true;
        error = "no template named '" + name + "' (" + path + ")";
        return nullptr;
    case DataFileStatus::Unreadable: error = "template '" + name + "': " + why; return nullptr;
    }
    nlohmann::json tree;
    LoadResult parsed;
    if (!parseJsonText(text, path, tree, parsed)) {
        error = "template '" + name + "': " + parsed.message();
        return nullptr;
    }
    if (!tree.is_object()) {
        error = "template '" + name + "': " + path + ": a template is one object {...}";
        return nullptr;
    }
    m_cache.emplace_back(name, std::move(tree));
    return &m_cache.back().second;
}

bool isPlainDataName(std::string_view name) {
    bool plain = !name.empty() && name.size() < 128;
    // Dots and slashes fail, so "../x" is refused. The cast is needed because isalnum() is
    // undefined for negative char values.
    for (char c : name) plain &= (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ');
    return plain;
}

} // namespace sneak
