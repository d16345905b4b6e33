#pragma once
// Reads a whole data file (scene, template, scene list, preferences) with the checks every reader
// needs: a regular file only (a folder, pipe or device in its place is named as such and never
// opened, so a pipe cannot hang the start) and a size limit checked before a byte is read.

#include <cstddef>
#include <string>
#include <string_view>

namespace sneak {

/// Largest scene, template or scene-list file the loader reads; the biggest level is ~60 KiB.
/// [Units: bytes]
inline constexpr size_t kMaxDataFileBytes = 8u << 20;

enum class DataFileStatus { Ok, Missing, Unreadable };

/// Reads `path` into `text`. On failure `error` is one sentence that starts with the path and says
/// what is in the way ("is a folder, not a file", "is larger than the 8 MiB file budget", ...).
/// Missing is reported apart so that callers can treat an absent file as "none yet".
DataFileStatus readDataFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

/// Deepest nesting of [ and { in JSON text, strings skipped. The JSON library copies and the
/// loader walks trees recursively, so a file nested thousands deep would overflow the stack.
int jsonNestingDepth(std::string_view text);
/// Far deeper than any scene or template needs (the menu, the deepest, nests 15).
inline constexpr int kMaxJsonNesting = 128;

} // namespace sneak
