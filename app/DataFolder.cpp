/*
 * Finds the folder the game reads its data from. findDataFolder takes the requested folder or else
 * the first candidate near the executable, and either counts only if it holds scenes/list.json.
 */
#include "app/DataFolder.h"

#include <system_error>

namespace sneak {

namespace fs = std::filesystem;

namespace {

// A data folder is recognised by its scene list: every scene the game loads is named there.
bool holdsSceneList(const fs::path& folder) {
    // With the error code, a missing folder gives false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(folder / "scenes" / "list.json", ec);
}

} // namespace

std::vector<fs::path> dataFolderCandidates(const fs::path& executable) {
    const fs::path dir = executable.parent_path();
    return {dir / "data", dir / ".." / "share" / "games" / "sneak" / "data", dir / ".." / "share" / "sneak" / "data"};
}

std::optional<fs::path> findDataFolder(const std::string& requested, const fs::path& executable, std::string& error) {
    std::error_code ec;
    // A requested folder that fails ends the search: no candidate takes its place.
    if (!requested.empty()) {
        if (!holdsSceneList(requested)) {
            error = "--data " + requested + ": no scenes/list.json in that folder";
            return std::nullopt;
        }
        return fs::weakly_canonical(requested, ec);
    }
    std::string tried;
    for (const fs::path& candidate : dataFolderCandidates(executable)) {
        if (holdsSceneList(candidate)) return fs::weakly_canonical(candidate, ec);
        // Normalised for the message: "/usr/games/../share" reads as "/usr/share".
        tried += (tried.empty() ? "" : ", ") + candidate.lexically_normal().string();
    }
    error = "no game data found (looked in " + tried + "); name the folder with --data DIR";
    return std::nullopt;
}

fs::path runningExecutable(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    return fs::absolute(argv0 ? argv0 : "sneak", ec);
}

} // namespace sneak
