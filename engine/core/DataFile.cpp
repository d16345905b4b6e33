/*
 * Reads whole files into memory under a byte limit and measures how deeply JSON text is nested.
 * The two public readers differ only in their container: each gives readWhole a callback that
 * appends a chunk, and empties the container on failure, since chunks may have arrived before the
 * error. readWhole checks the path first, then the opened descriptor, then the running total. A
 * failure comes back as a status with a sentence in error; on success error is left untouched.
 */
#include "engine/core/DataFile.h"

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sneak {
namespace {

// A larger unit is used only when it divides evenly, so the printed figure is exact: 2097152 gives
// "2 MiB", while 1536 leaves a remainder of 512 and gives "1536 bytes".
std::string describeSize(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KiB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

/// Whether `path` with every symlink followed lies inside `folder` (itself resolved): Ok, or
/// Missing / Unreadable with `error`.
DataFileStatus insideFolder(const std::string& path, const std::string& folder, std::string& error) {
    // With a null buffer realpath allocates the result with malloc, so it is copied into a string
    // and released with free.
    char* resolvedFolder = ::realpath(folder.c_str(), nullptr);
    if (!resolvedFolder) {
        // If the folder itself does not exist, neither does a file in it, so this counts as
        // Missing rather than Unreadable.
        if (errno == ENOENT || errno == ENOTDIR) {
            error = path + ": no such file";
            return DataFileStatus::Missing;
        }
        error = path + ": cannot be read: its folder " + folder + " cannot be resolved: " + std::strerror(errno);
        return DataFileStatus::Unreadable;
    }
    std::string base(resolvedFolder);
    std::free(resolvedFolder);
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return DataFileStatus::Ok; // the stat below names what is wrong
    std::string file(resolved);
    std::free(resolved);
    // The closing slash makes the prefix test stop at a folder boundary: without it, "/data" would
    // also accept "/data2/x.json". The root already ends in a slash, and a second one would match
    // no resolved path.
    if (base != "/") base += '/';
    if (file.compare(0, base.size(), base) != 0) {
        error = path + ": lies outside " + folder + " (it leads to " + file + ")";
        return DataFileStatus::Unreadable;
    }
    return DataFileStatus::Ok;
}

template <class Append>
DataFileStatus readWhole(const std::string& path, size_t maxBytes, const std::string& folder, std::string& error,
                         Append append) {
    if (!folder.empty()) {
        const DataFileStatus where = insideFolder(path, folder, error);
        if (where != DataFileStatus::Ok) return where;
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted and the size is that of
    // its target. The type is checked before open because opening a pipe or device can block or
    // have effects of its own.
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT) {
            error = path + ": no such file";
            return DataFileStatus::Missing;
        }
        if (err == ELOOP)
            error = path + ": cannot be read: symbolic links form a loop";
        else
            error = path + ": cannot be read: " + std::strerror(err);
        return DataFileStatus::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": is " + kindOf(st.st_mode) + ", not a file";
        return DataFileStatus::Unreadable;
    }
    // A file of exactly maxBytes is still accepted.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = fmt::format("{}: is {} bytes, larger than the {} file budget", path, static_cast<long long>(st.st_size),
                            describeSize(maxBytes));
        return DataFileStatus::Unreadable;
    }
    // O_NONBLOCK: should the file have been swapped for a pipe since the check, open does not wait;
    // the checks are made again on what was opened.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return DataFileStatus::Unreadable;
    }
    struct stat opened {};
    // Device and inode together identify a file, so even another regular file put at this path
    // after the first check is refused.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino) {
        ::close(fd);
        error = path + ": is " + kindOf(opened.st_mode) + ", not a file";
        return DataFileStatus::Unreadable;
    }
    if (static_cast<unsigned long long>(opened.st_size) > maxBytes) {
        ::close(fd);
        error = path + ": is larger than the " + describeSize(maxBytes) + " file budget";
        return DataFileStatus::Unreadable;
    }
    char buffer[65536];
    size_t total = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt read before data arrives; that is no failure of the file, so the
        // read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot be read: " + std::strerror(errno);
            ::close(fd);
            return DataFileStatus::Unreadable;
        }
        if (n == 0) break;
        // The file may have grown since the size check.
        total += static_cast<size_t>(n);
        // The total is tested before the chunk is appended, so the container does not grow past
        // maxBytes. With a limit of 100000, a first chunk of 65536 is kept, and a second of 34465
        // makes 100001 and is refused.
        if (total > maxBytes) {
            ::close(fd);
            error = path + ": is larger than the " + describeSize(maxBytes) + " file budget";
            return DataFileStatus::Unreadable;
        }
        append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return DataFileStatus::Ok;
}

} // namespace

DataFileStatus readDataFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error,
                            const std::string& folder) {
    text.clear();
    DataFileStatus status =
        readWhole(path, maxBytes, folder, error, [&](const char* data, size_t n) { text.append(data, n); });
    if (status != DataFileStatus::Ok) text.clear();
    return status;
}

DataFileStatus readDataBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& error,
                             const std::string& folder) {
    bytes.clear();
    DataFileStatus status = readWhole(path, maxBytes, folder, error, [&](const char* data, size_t n) {
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + n);
    });
    // The bytes gathered before a failure are dropped, so a caller does not mistake part of a file
    // for all of it.
    if (status != DataFileStatus::Ok) bytes.clear();
    return status;
}

// One scan without recursion, so deep input costs no stack. Bracket kinds are not matched against
// each other; malformed text is left for the parser to report. For {"a":[1,"]"]} the brace makes 1
// and the bracket 2, the quoted bracket is skipped, and the result is 2. Text without brackets
// gives 0.
int jsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose later brackets to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace sneak
