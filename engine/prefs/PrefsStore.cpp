#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsPlatform.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sneak {

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::string path) : m_path(std::move(path)) { load(); }

PrefsStore::~PrefsStore() {
    if (!m_path.empty()) flushAndWait();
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
        if (v->isFloat) values[k] = {{"float", std::isfinite(v->f) ? v->f : 0.0f}};
        else values[k] = {{"int", v->i}};
    }
    nlohmann::json doc = {{"sneak-preferences", 1}, {"values", values}};
    return doc.dump(1) + "\n";
}

bool PrefsStore::parse(std::string_view text, Map& out, std::string& error) {
    out.clear();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("sneak-preferences") || !doc.contains("values") ||
        !doc["values"].is_object() || doc.size() != 2) {
        error = "not a preference file";
        return false;
    }
    Map values;
    for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) {
        const nlohmann::json& v = it.value();
        if (!v.is_object() || v.size() != 1) {
            error = "bad value for key '" + it.key() + "'";
            return false;
        }
        if (v.contains("int") && v["int"].is_number_integer()) {
            auto n = v["int"].get<int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) {
                error = "integer out of range for key '" + it.key() + "'";
                return false;
            }
            values[it.key()] = {false, static_cast<int>(n), 0.0f};
        } else if (v.contains("float") && v["float"].is_number()) {
            values[it.key()] = {true, 0, v["float"].get<float>()};
        } else {
            error = "bad value for key '" + it.key() + "'";
            return false;
        }
    }
    out = std::move(values);
    return true;
}

void PrefsStore::load() {
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        if (errno != ENOENT) logWarning("Preferences '{}' cannot be read ({}); starting from empty preferences", m_path,
                                        std::strerror(errno));
        return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    Map parsed;
    std::string error;
    if (!parse(ss.str(), parsed, error)) {
        std::string aside = m_path + ".corrupt";
        std::rename(m_path.c_str(), aside.c_str());
        logError("Preferences '{}' are corrupt ({}); kept aside as '{}', starting from empty preferences", m_path,
                 error, aside);
        return;
    }
    for (auto& [k, v] : parsed) m_values.emplace(k, v);
}

bool PrefsStore::writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
        return false;
    }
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
            bool ok = writeFileAtomically(m_path, text, error);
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
    if (!m_dirty || m_path.empty()) return;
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
    requestWrite();
    if (!m_writer.joinable()) return !lastWriteFailed();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_doneCv.wait(lock, [this] { return !m_hasPending && !m_writing; });
    return !m_lastWriteFailed;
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
