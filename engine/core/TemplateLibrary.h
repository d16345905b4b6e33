#pragma once
// Template object trees that scenes and behaviours instantiate, read from data/templates/.

#include <nlohmann/json.hpp>

#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace sneak {

/// True for a name that can only be one plain file of a data folder: letters, digits, '_', '-'
/// and spaces, 1 to 127 of them (template and scene names).
bool isPlainDataName(std::string_view name);

/// Template object trees from data/templates/<name>.json, parsed once and cached. A name written
/// with spaces, as templates once were ("Oak Chair"), also finds the file without them.
class TemplateLibrary {
public:
    explicit TemplateLibrary(std::string directory) : m_directory(std::move(directory)) {}
    /// Adds or replaces a template from JSON (tests, and templates built in code).
    void add(const std::string& name, nlohmann::json tree);
    bool has(const std::string& name);
    /// The template's object tree, or nullptr with `error` set.
    const nlohmann::json* get(const std::string& name, std::string& error);
    /// As get(), and whether a failure was an absent file (as opposed to a bad name, a folder, a
    /// symlink loop, a file nested too deep or malformed JSON).
    const nlohmann::json* get(const std::string& name, std::string& error, bool& missing);
    const std::string& directory() const { return m_directory; }
    void setDirectory(std::string d) { m_directory = std::move(d); }

private:
    std::string m_directory;
    // A deque: get() hands out pointers that later additions must not move.
    std::deque<std::pair<std::string, nlohmann::json>> m_cache;
};

} // namespace sneak
