#include "engine/prefs/PrefsStore.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsPlatform.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sneak {

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::string path) : m_path(std::move(path)) { load(); }

PrefsStore::~PrefsStore() {
    // A save that fails at quit gets the quit's own message below, not the one of a frame's save.
    m_failureReported = true;
    if (backedByFile() && !flushAndWait()) {
        std::string error;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            error = m_lastError;
        }
        keepUnsavedSnapshot(error);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_writer.joinable()) m_writer.join();
}

int PrefsStore::getInt(std::string_view key) const {
    auto it = m_values.find(key);
    return (it == m_values.end() || it->second.isFloat) ? 0 : it->second.i;
}

float PrefsStore::getFloat(std::string_view key) const {
    auto it = m_values.find(key);
    return (it == m_values.end() || !it->second.isFloat) ? 0.0f : it->second.f;
}

bool PrefsStore::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PrefsStore::setInt(std::string_view key, int value) {
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        if (!it->second.isFloat && it->second.i == value) return;
        it->second = {false, value, 0.0f};
    } else {
        m_values.emplace(std::string(key), Value{false, value, 0.0f});
    }
    m_dirty = true;
}

void PrefsStore::setFloat(std::string_view key, float value) {
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        // Compare bit patterns: NaN never equals itself, and -0 and 0 are different values.
        if (it->second.isFloat && std::memcmp(&it->second.f, &value, sizeof value) == 0) return;
        it->second = {true, 0, value};
    } else {
        m_values.emplace(std::string(key), Value{true, 0, value});
    }
    m_dirty = true;
}

std::string PrefsStore::serialize() const {
    // Sorted for a stable file; floats keep every bit through the round trip.
    std::map<std::string, const Value*> sorted;
    for (auto& [k, v] : m_values) sorted.emplace(k, &v);
    nlohmann::json values = nlohmann::json::object();
    for (auto& [k, v] : sorted) {
        if (v->isFloat)
            values[k] = {{"float", std::isfinite(v->f) ? v->f : 0.0f}};
        else
            values[k] = {{"int", v->i}};
    }
    nlohmann::json doc = {{"sneak-preferences", 1}, {"values", values}};
    return doc.dump(1) + "\n";
}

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

bool PrefsStore::parseEntries(std::string_view text, Map& out, std::vector<std::string>& problems, std::string& error) {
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

bool PrefsStore::parse(std::string_view text, Map& out, std::string& error) {
    std::vector<std::string> problems;
    if (!parseEntries(text, out, problems, error)) return false;
    if (!problems.empty()) {
        out.clear();
        error = problems.front();
        return false;
    }
    return true;
}

bool PrefsStore::keepAside(const std::string& text, std::string& aside, std::string& error) {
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

namespace {

/// Removes the temporary files a run killed while saving left beside `path`: regular files of
/// this user named "<file>.tmp.XXXXXX" (links and anything else are left alone).
void removeStaleTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + ".tmp.";
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(it->path().c_str());
    }
}

} // namespace

void PrefsStore::load() {
    m_filePath = followSymlinks(m_path);
    removeStaleTemporaries(m_filePath);
    std::string text, error;
    switch (readDataFile(m_filePath, kMaxFileBytes, text, error)) {
    case DataFileStatus::Missing: loadUnsavedCopy(); return;
    case DataFileStatus::Ok: break;
    case DataFileStatus::Unreadable: {
        struct stat st {};
        const bool regular = ::stat(m_filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        const bool tooLarge = regular && static_cast<unsigned long long>(st.st_size) > kMaxFileBytes;
        if (!tooLarge) {
            // A folder, pipe, device or a file that cannot be read: left alone.
            m_memoryOnly = true;
            logError("Preferences {}; they are kept in memory for this run and not saved", error);
            return;
        }
        break; // set aside below like any other unusable file
    }
    }
    Map parsed;
    std::vector<std::string> problems;
    std::string whole;
    const bool readable = !text.empty() && parseEntries(text, parsed, problems, whole);
    if (readable && problems.empty()) {
        for (auto& [k, v] : parsed) m_values.emplace(k, v);
        loadUnsavedCopy();
        return;
    }
    if (!readable && whole.empty()) whole = error.empty() ? "an empty file" : error;
    std::string aside, why;
    if (!keepAside(text, aside, why)) {
        // Without a copy the file must not be replaced: run from what could be read, in memory.
        m_memoryOnly = true;
        for (auto& [k, v] : parsed) m_values.emplace(k, v);
        logError("Preferences '{}' are corrupt ({}) and could not be kept aside ({}); the file is left as it is and "
                 "the preferences are kept in memory for this run",
                 m_path, readable ? problems.front() : whole, why);
        return;
    }
    if (!readable) {
        logError("Preferences '{}' are corrupt ({}); kept aside as '{}', starting from empty preferences", m_path,
                 whole, aside);
    } else {
        logError("Preferences '{}' are corrupt in {} of their entries; kept aside as '{}', every good value is kept",
                 m_path, problems.size(), aside);
        for (const std::string& p : problems) logError("Preferences '{}': dropped {}", m_path, p);
        for (auto& [k, v] : parsed) m_values.emplace(k, v);
    }
    // The next save writes a clean file.
    m_dirty = true;
    loadUnsavedCopy();
}

std::vector<std::string> PrefsStore::unsavedCopyPaths() const {
    // FNV-1a of the file's path: one temporary copy per preference file, per user.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : m_filePath) hash = (hash ^ c) * 1099511628211ull;
    std::error_code ec;
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    if (ec || tmp.empty()) tmp = "/tmp";
    return {m_filePath + ".unsaved",
            fmt::format("{}/sneak-unsaved-{}-{:016x}.json", tmp, static_cast<unsigned>(::geteuid()), hash)};
}

bool PrefsStore::loadUnsavedCopy() {
    if (m_memoryOnly) return false;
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
    for (auto& [k, v] : parsed) m_values[k] = v;
    m_dirty = true;
    m_pendingUnsavedCopy = copy;
    logWarning("Preferences: saving the values a previous run could not save (from '{}')", copy);
    return true;
}

void PrefsStore::keepUnsavedSnapshot(const std::string& error) {
    std::string text = serialize(), why;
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

bool PrefsStore::writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    // Only a regular file is ever replaced: whatever else stands at the path (a device, a pipe, a
    // folder) is not ours to swap for a file.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file; it is not replaced";
        return false;
    }
    // A file the player made read-only is theirs to keep: it is not replaced (root included).
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)) {
        error = path + " is read-only; it is not replaced";
        return false;
    }
    // A temporary file of a new name, made here and now (O_EXCL): whatever another program
    // planted beside the file (a link to someone else's file, a pipe) is never opened or written.
    std::string tmp = path + ".tmp.XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = std::string("cannot create a temporary file beside ") + path + ": " + std::strerror(errno);
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot write ") + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = std::string("cannot flush ") + tmp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot replace ") + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    if (dir.empty()) dir = "/";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void PrefsStore::startWriter() {
    if (m_writer.joinable()) return;
    m_writer = std::thread([this] { writerLoop(); });
}

void PrefsStore::writerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || m_hasPending; });
        if (m_hasPending) {
            std::string text = std::move(m_pendingText);
            m_hasPending = false;
            m_writing = true;
            lock.unlock();
            std::string error;
            bool ok = writeFileAtomically(m_filePath, text, error);
            // The snapshot an earlier run kept is in the file now.
            if (ok && !m_pendingUnsavedCopy.empty()) {
                ::unlink(m_pendingUnsavedCopy.c_str());
                m_pendingUnsavedCopy.clear();
            }
            lock.lock();
            m_writing = false;
            ++m_writesCompleted;
            m_lastWriteFailed = !ok;
            if (!ok) m_lastError = error;
            m_doneCv.notify_all();
            continue;
        }
        if (m_stop) return;
    }
}

void PrefsStore::requestWrite() {
    if (!m_dirty || !backedByFile()) return;
    std::string text = serialize();
    m_dirty = false;
    m_lastHandOff = m_clock;
    if (!prefs_platform::hasWriterThread()) return writeOnThisThread(text);
    startWriter();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A newer snapshot replaces one the writer has not taken yet.
        m_pendingText = std::move(text);
        m_hasPending = true;
    }
    m_cv.notify_one();
}

bool PrefsStore::flushAndWait() {
    if (m_path.empty()) return true;
    if (m_memoryOnly) return false;
    requestWrite();
    if (!m_writer.joinable()) return !lastWriteFailed();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_doneCv.wait(lock, [this] { return !m_hasPending && !m_writing; });
    const bool ok = !m_lastWriteFailed;
    // A run can end before a frame saw the failed write (headless frames are quick): say it here.
    const std::string error = ok || m_failureReported ? std::string() : m_lastError;
    lock.unlock();
    if (!error.empty()) {
        m_failureReported = true;
        logError("Preferences could not be saved: {}; the game goes on with the values in memory", error);
    }
    return ok;
}

void PrefsStore::writeOnThisThread(const std::string& text) {
    std::string error;
    bool ok = writeFileAtomically(m_path, text, error);
    if (ok) prefs_platform::fileCommitted(m_path);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_writesCompleted;
    m_lastWriteFailed = !ok;
    if (!ok) m_lastError = error;
}

void PrefsStore::sceneUnloading(Scene&) { requestWrite(); }

void PrefsStore::endFrame() {
    if (m_dirty && m_clock - m_lastHandOff >= 1.0) requestWrite();
    std::string error;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lastWriteFailed && !m_failureReported) error = m_lastError;
        if (!m_lastWriteFailed) m_failureReported = false;
    }
    if (!error.empty()) {
        // Once per run of failures: the game goes on with the values in memory.
        m_failureReported = true;
        logError("Preferences could not be saved: {}; the game goes on with the values in memory", error);
    }
}

int PrefsStore::writesCompleted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writesCompleted;
}

bool PrefsStore::lastWriteFailed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastWriteFailed;
}

} // namespace sneak
