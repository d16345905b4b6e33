#pragma once
// The game's scene list: data/scenes/list.json.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// Scene names by list position: 0 the splash, 1 to 10 the levels "1" to "10", then "LevelSelect",
/// then the rest.
class SceneList {
public:
    SceneList() = default;
    explicit SceneList(std::vector<std::string> names) : m_names(std::move(names)) {}

    /// Reads {"scenes": ["Splash", "1", ...]}. On failure returns false, keeps the names it had and
    /// sets `error` to every problem, one a line.
    bool loadFile(const std::string& path, std::string& error);
    bool loadJson(std::string_view text, std::string& error);

    int count() const { return static_cast<int>(m_names.size()); }
    const std::vector<std::string>& names() const { return m_names; }
    /// Position of `name`, or -1.
    int indexOf(std::string_view name) const;
    /// Name at `index`, or nothing when out of range.
    std::optional<std::string> nameAt(int index) const;

private:
    /// Reads the list's text; every problem becomes a line of `error` naming `source` and its place.
    bool read(std::string_view text, const std::string& source, std::string& error);

    std::vector<std::string> m_names;
};

} // namespace sneak
