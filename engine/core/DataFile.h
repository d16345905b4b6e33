#pragma once
// The one way the engine reads a data file (scenes, templates, the scene list, preferences,
// models, images, animator files, the ad configuration, the navigation cache, credits, icons):
// a regular file only (a folder, pipe or device in its place is named as such and never waited
// on: the file is opened without blocking and checked again once open), inside the folder it
// belongs to when one is given (a symlink out of it is refused), and a size limit checked before
// a byte is read (a 3 GiB sparse file is refused at once).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// Largest scene, template or scene-list file the loader reads; the biggest level is ~60 KiB.
/// [Units: bytes]
inline constexpr size_t kMaxDataFileBytes = 8u << 20;

enum class DataFileStatus { Ok, Missing, Unreadable };

/// Reads `path` into `text`. On failure `error` is one sentence that starts with the path and says
/// what is in the way ("is a folder, not a file", "is larger than the 8 MiB file budget", "lies
/// outside <folder>", ...). Missing is reported apart so that callers can treat an absent file as
/// "none yet". A non-empty `folder` is where the file must lie once every symlink is followed.
DataFileStatus readDataFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error,
                            const std::string& folder = {});
/// As readDataFile, into bytes.
DataFileStatus readDataBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& error,
                             const std::string& folder = {});

/// Deepest nesting of [ and { in JSON text, strings skipped. The JSON library copies and the
/// loader walks trees recursively, so a file nested thousands deep would overflow the stack.
int jsonNestingDepth(std::string_view text);
/// Far deeper than any scene or template needs (the menu, the deepest, nests 15).
inline constexpr int kMaxJsonNesting = 128;

} // namespace sneak
