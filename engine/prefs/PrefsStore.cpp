#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFileWriter.h"

#include <cstring>

namespace sneak {

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::string path) {
    // No path is no file: the store stays in memory.
    if (path.empty()) return;
    m_file = std::make_unique<PrefsFile>(std::move(path));
    m_dirty = m_file->read(m_values);
    if (m_file->usable())
        m_writer = std::make_unique<AtomicFileWriter>(m_file->filePath(), [file = m_file.get()] { file->committed(); });
}

PrefsStore::~PrefsStore() {
    // A save that fails at quit gets the quit's own message below, not the one of a frame's save.
    m_failureReported = true;
    if (backedByFile() && !flushAndWait()) m_file->keepUnsavedSnapshot(serialize(), m_writer->lastError());
    // The writer finishes and stops before the file it reports to goes.
    m_writer.reset();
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
        m_values.emplace(std::string(key), PrefsFile::Value{false, value, 0.0f});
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
        m_values.emplace(std::string(key), PrefsFile::Value{true, 0, value});
    }
    m_dirty = true;
}

const std::string& PrefsStore::path() const {
    static const std::string kInMemory;
    return m_file ? m_file->path() : kInMemory;
}

void PrefsStore::requestWrite() {
    if (!m_dirty || !backedByFile()) return;
    std::string text = serialize();
    m_dirty = false;
    m_lastHandOff = m_clock;
    m_writer->submit(std::move(text));
}

bool PrefsStore::flushAndWait() {
    if (!m_file) return true;
    if (!m_file->usable()) return false;
    requestWrite();
    const bool ok = m_writer->waitUntilWritten();
    // A run can end before a frame saw the failed write (headless frames are quick): say it here.
    if (!ok && !m_failureReported) {
        m_failureReported = true;
        logError("Preferences could not be saved: {}; the game goes on with the values in memory",
                 m_writer->lastError());
    }
    return ok;
}

void PrefsStore::sceneUnloading(Scene&) { requestWrite(); }

void PrefsStore::endFrame() {
    if (m_dirty && m_clock - m_lastHandOff >= 1.0) requestWrite();
    if (!m_writer) return;
    if (!m_writer->lastWriteFailed()) {
        m_failureReported = false;
        return;
    }
    if (m_failureReported) return;
    // Once per run of failures: the game goes on with the values in memory.
    m_failureReported = true;
    logError("Preferences could not be saved: {}; the game goes on with the values in memory", m_writer->lastError());
}

int PrefsStore::writesCompleted() const { return m_writer ? m_writer->writesCompleted() : 0; }

bool PrefsStore::lastWriteFailed() const { return m_writer && m_writer->lastWriteFailed(); }

} // namespace sneak
