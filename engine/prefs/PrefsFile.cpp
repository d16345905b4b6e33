#include "engine/prefs/PrefsFile.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFileWriter.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace sneak {
namespace {

/// `path` with every symlink along its last component followed (bounded, so a loop ends), so that
/// writes replace the file the link points at instead of the link.
std::string followSymlinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char target[4096];
        ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return current;
        target[n] = '\0';
        std::string next(target, static_cast<size_t>(n));
        if (next[0] != '/') {
            size_t slash = current.rfind('/');
            if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        }
        current = std::move(next);
    }
    return current;
}

/// Writes `text` to a new file `path`; never replaces an existing one. False with `error` set.
bool createExclusive(const std::string& path, const std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) error = path + ": " + std::strerror(errno);
    ::close(fd);
    if (!ok) ::unlink(path.c_str());
    return ok;
}

/// The integer of an {"int": n} entry, or a problem.
bool readInt(const nlohmann::json& v, int& out, std::string& problem) {
    if (!v.is_number_integer()) return problem = "an \"int\" must be a whole number", false;
    // An unsigned number above INT64_MAX would wrap through int64 (2^64 - 1 reads as -1).
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT32_MAX)) return problem = "integer " + v.dump() + " is outside 32 bits", false;
        out = static_cast<int>(u);
        return true;
    }
    int64_t n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return problem = "integer " + v.dump() + " is outside 32 bits", false;
    out = static_cast<int>(n);
    return true;
}

/// The float of a {"float": x} entry, or a problem (a value float cannot hold is not rounded to
/// infinity).
bool readFloat(const nlohmann::json& v, float& out, std::string& problem) {
    if (!v.is_number()) return problem = "a \"float\" must be a number", false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return problem = "float " + v.dump() + " is outside the range of a float", false;
    out = static_cast<float>(d);
    return true;
}

} // namespace

std::string PrefsFile::serialize(const Values& values) {
    // Sorted for a stable file; floats keep every bit through the round trip.
    std::map<std::string, const Value*> sorted;
    for (auto& [k, v] : values) sorted.emplace(k, &v);
    nlohmann::json entries = nlohmann::json::object();
    for (auto& [k, v] : sorted) {
        if (v->isFloat)
            entries[k] = {{"float", std::isfinite(v->f) ? v->f : 0.0f}};
        else
            entries[k] = {{"int", v->i}};
    }
    nlohmann::json doc = {{"sneak-preferences", 1}, {"values", entries}};
    return doc.dump(1) + "\n";
}

bool PrefsFile::parseEntries(std::string_view text, Map& out, std::vector<std::string>& problems, std::string& error) {
    out.clear();
    problems.clear();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        error = "not a preference file";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "values") continue;
        if (it.key() == "sneak-preferences") {
            if (it.value() != 1) problems.push_back("unknown format version " + it.value().dump());
            continue;
        }
        problems.push_back("unknown top-level key '" + it.key() + "'");
    }
    if (!doc.contains("sneak-preferences")) problems.push_back("no \"sneak-preferences\" version");
    Map values;
    for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) {
        const nlohmann::json& v = it.value();
        std::string problem;
        Value value;
        bool ok = false;
        if (!v.is_object() || v.size() != 1)
            problem = "a value is {\"int\": n} or {\"float\": x}";
        else if (v.contains("int"))
            ok = readInt(v["int"], value.i, problem);
        else if (v.contains("float"))
            ok = (value.isFloat = true, readFloat(v["float"], value.f, problem));
        else
            problem = "unknown value type '" + v.begin().key() + "'";
        if (ok)
            values[it.key()] = value;
        else
            problems.push_back("key '" + it.key() + "': " + problem);
    }
    out = std::move(values);
    return true;
}

bool PrefsFile::parse(std::string_view text, Map& out, std::string& error) {
    std::vector<std::string> problems;
    if (!parseEntries(text, out, problems, error)) return false;
    if (!problems.empty()) {
        out.clear();
        error = problems.front();
        return false;
    }
    return true;
}

bool PrefsFile::keepAside(const std::string& text, std::string& aside, std::string& error) {
    struct stat st {};
    if (::stat(m_filePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = m_filePath + " is not a regular file";
        return false;
    }
    // A new name for every copy: a second corrupt file never replaces the first one kept.
    for (int n = 1; n <= 1000; ++n) {
        aside = m_filePath + ".corrupt" + (n == 1 ? std::string() : "." + std::to_string(n));
        // A hard link keeps the file's very bytes; where links are not possible, a copy of them.
        if (::link(m_filePath.c_str(), aside.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (createExclusive(aside, text, error)) return true;
        if (errno == EEXIST) continue;
        return false;
    }
    error = "a thousand copies are kept aside already";
    return false;
}

PrefsFile::PrefsFile(std::string path) : m_path(std::move(path)), m_filePath(followSymlinks(m_path)) {}

bool PrefsFile::read(Values& values) {
    AtomicFileWriter::removeStaleTemporaries(m_filePath);
    std::string text, error;
    switch (readDataFile(m_filePath, kMaxFileBytes, text, error)) {
    case DataFileStatus::Missing: return loadUnsavedCopy(values);
    case DataFileStatus::Ok: break;
    case DataFileStatus::Unreadable: {
        struct stat st {};
        const bool regular = ::stat(m_filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        const bool tooLarge = regular && static_cast<unsigned long long>(st.st_size) > kMaxFileBytes;
        if (!tooLarge) {
            // A folder, pipe, device or a file that cannot be read: left alone.
            m_unusable = true;
            logError("Preferences {}; they are kept in memory for this run and not saved", error);
            return false;
        }
        break; // set aside below like any other unusable file
    }
    }
    Map parsed;
    std::vector<std::string> problems;
    std::string whole;
    const bool readable = !text.empty() && parseEntries(text, parsed, problems, whole);
    if (readable && problems.empty()) {
        for (auto& [k, v] : parsed) values.emplace(k, v);
        return loadUnsavedCopy(values);
    }
    if (!readable && whole.empty()) whole = error.empty() ? "an empty file" : error;
    std::string aside, why;
    if (!keepAside(text, aside, why)) {
        // Without a copy the file must not be replaced: run from what could be read, in memory.
        m_unusable = true;
        for (auto& [k, v] : parsed) values.emplace(k, v);
        logError("Preferences '{}' are corrupt ({}) and could not be kept aside ({}); the file is left as it is and "
                 "the preferences are kept in memory for this run",
                 m_path, readable ? problems.front() : whole, why);
        return false;
    }
    if (!readable) {
        logError("Preferences '{}' are corrupt ({}); kept aside as '{}', starting from empty preferences", m_path,
                 whole, aside);
    } else {
        logError("Preferences '{}' are corrupt in {} of their entries; kept aside as '{}', every good value is kept",
                 m_path, problems.size(), aside);
        for (const std::string& p : problems) logError("Preferences '{}': dropped {}", m_path, p);
        for (auto& [k, v] : parsed) values.emplace(k, v);
    }
    loadUnsavedCopy(values);
    // The next save writes a clean file.
    return true;
}

std::vector<std::string> PrefsFile::unsavedCopyPaths() const {
    // FNV-1a of the file's path: one temporary copy per preference file, per user.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : m_filePath) hash = (hash ^ c) * 1099511628211ull;
    std::error_code ec;
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    if (ec || tmp.empty()) tmp = "/tmp";
    return {m_filePath + ".unsaved",
            fmt::format("{}/sneak-unsaved-{}-{:016x}.json", tmp, static_cast<unsigned>(::geteuid()), hash)};
}

bool PrefsFile::loadUnsavedCopy(Values& values) {
    if (m_unusable) return false;
    std::string copy, text, error;
    for (const std::string& candidate : unsavedCopyPaths()) {
        struct stat st {};
        // Only a copy this user made (the temporary folder is shared).
        if (::stat(candidate.c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
        if (readDataFile(candidate, kMaxFileBytes, text, error) == DataFileStatus::Ok) {
            copy = candidate;
            break;
        }
    }
    if (copy.empty()) return false;
    Map parsed;
    std::vector<std::string> problems;
    if (!parseEntries(text, parsed, problems, error)) return false;
    // The snapshot is newer than the file: its values win.
    for (auto& [k, v] : parsed) values[k] = v;
    m_pendingUnsavedCopy = copy;
    logWarning("Preferences: saving the values a previous run could not save (from '{}')", copy);
    return true;
}

void PrefsFile::keepUnsavedSnapshot(const std::string& text, const std::string& error) {
    std::string why;
    for (const std::string& copy : unsavedCopyPaths()) {
        // Replaces an older snapshot of the same file (it holds nothing this one lacks: its values
        // were merged in at the start).
        ::unlink(copy.c_str());
        if (createExclusive(copy, text, why)) {
            logError("Preferences could not be saved at quit: {}; the values are kept in '{}' and saved at the next "
                     "start",
                     error, copy);
            return;
        }
    }
    logError("Preferences could not be saved at quit: {}; keeping a copy failed too ({}), the changes of this run "
             "are lost",
             error, why);
}

void PrefsFile::committed() {
    if (m_pendingUnsavedCopy.empty()) return;
    ::unlink(m_pendingUnsavedCopy.c_str());
    m_pendingUnsavedCopy.clear();
}

} // namespace sneak
