#pragma once
// Where a run of `sneak` finds its data: scenes/, templates/, audio/ and the rest.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sneak {

/// The folders searched, in order, for a game started from `executable` without --data: beside
/// it (a build folder, an unpacked archive), then the installed layouts (`<prefix>/games/sneak`
/// with its data in `<prefix>/share/games/sneak/data`, and `<prefix>/bin/sneak` with
/// `<prefix>/share/sneak/data`).
std::vector<std::filesystem::path> dataFolderCandidates(const std::filesystem::path& executable);

/// The data folder of this run: `requested` (from --data) when given, else the first candidate
/// beside `executable` that holds a scene list. On failure returns nothing and sets `error` to a
/// sentence naming what was tried.
std::optional<std::filesystem::path> findDataFolder(const std::string& requested,
                                                    const std::filesystem::path& executable, std::string& error);

/// The running program's own path (from /proc/self/exe), or `argv0` where that is not readable.
std::filesystem::path runningExecutable(const char* argv0);

} // namespace sneak
