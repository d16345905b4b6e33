#include "engine/core/DataFile.h"

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sneak {
namespace {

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

} // namespace

DataFileStatus readDataFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    text.clear();
    struct stat st {};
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
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = fmt::format("{}: is {} bytes, larger than the {} file budget", path, static_cast<long long>(st.st_size),
                            describeSize(maxBytes));
        return DataFileStatus::Unreadable;
    }
    // O_NONBLOCK: should the file have been swapped for a pipe since the check, open does not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return DataFileStatus::Unreadable;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        error = path + ": is " + kindOf(opened.st_mode) + ", not a file";
        return DataFileStatus::Unreadable;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot be read: " + std::strerror(errno);
            ::close(fd);
            text.clear();
            return DataFileStatus::Unreadable;
        }
        if (n == 0) break;
        // The file may have grown since the size check.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            text.clear();
            error = path + ": is larger than the " + describeSize(maxBytes) + " file budget";
            return DataFileStatus::Unreadable;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return DataFileStatus::Ok;
}

int jsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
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
