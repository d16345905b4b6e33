/*
 * Feeds a GlyphSet from JSON by walking parsed trees recursively, either taking only the text of
 * Text components or taking every string. The folder scan reads, depth-checks and parses each
 * .json file before handing its tree to the component walk; a file that fails one of these steps
 * is passed over and the scan goes on.
 */
#include "engine/render/GlyphSources.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/render/GlyphSet.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace sneak {

void collectTextComponents(const nlohmann::json& tree, GlyphSet& glyphs) {
    if (tree.is_array()) {
        for (const nlohmann::json& v : tree) collectTextComponents(v, glyphs);
        return;
    }
    if (!tree.is_object()) return;
    auto type = tree.find("type");
    auto text = tree.find("text");
    // Both must be strings: get_ref throws on a value of another type.
    if (type != tree.end() && type->is_string() && *type == "Text" && text != tree.end() && text->is_string())
        glyphs.addText(text->get_ref<const std::string&>());
    // Also descends into a component that matched, since its other members may hold components of
    // their own.
    for (const auto& [key, value] : tree.items())
        if (value.is_structured()) collectTextComponents(value, glyphs);
}

void collectAllStrings(const nlohmann::json& doc, GlyphSet& glyphs) {
    if (doc.is_string()) {
        glyphs.addText(doc.get_ref<const std::string&>());
        return;
    }
    // Iterating an object this way yields its values, so keys add no characters.
    if (doc.is_structured())
        for (const nlohmann::json& v : doc) collectAllStrings(v, glyphs);
}

int collectTextComponentsInFolder(const std::string& directory, GlyphSet& glyphs) {
    std::error_code ec;
    std::filesystem::directory_iterator it(directory, ec);
    if (ec) return 0;
    int files = 0;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        // Every file of the folder, listed or not: read as the loader reads them, and one nested
        // deeper than any scene may is skipped before its parse and walk could overflow the stack.
        std::string text, why;
        if (readDataFile(entry.path().string(), kMaxDataFileBytes, text, why, directory) != DataFileStatus::Ok) {
            logWarning("{}; its texts are left out of the font", why);
            continue;
        }
        if (jsonNestingDepth(text) > kMaxJsonNesting) {
            logWarning("{}: nests deeper than {} levels; its texts are left out of the font", entry.path().string(),
                       kMaxJsonNesting);
            continue;
        }
        // With exceptions off, malformed text comes back as a discarded value, which is skipped
        // uncounted.
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded()) continue;
        collectTextComponents(doc, glyphs);
        ++files;
    }
    return files;
}

} // namespace sneak
