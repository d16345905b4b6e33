#pragma once
// Where the font atlas learns the game's characters before they show: scene and template files
// (the "text" of every Text component) and lists of strings such as the localised texts.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace sneak {

class GlyphSet;

/// Adds the "text" of every component of type "Text" anywhere in a scene or template tree.
void collectTextComponents(const nlohmann::json& tree, GlyphSet& glyphs);
/// Adds every string value (not the keys) anywhere in a document.
void collectAllStrings(const nlohmann::json& doc, GlyphSet& glyphs);
/// Reads every .json file in `directory` (not its subfolders) and adds its Text components.
/// Unreadable files are skipped: the scene loader reports them when they load. Returns the
/// number of files read.
int collectTextComponentsInFolder(const std::string& directory, GlyphSet& glyphs);

} // namespace sneak
