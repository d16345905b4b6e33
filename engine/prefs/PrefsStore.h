#pragma once
// The persistent key-value store of integers and floats.
//
// Reads and writes are in-memory; a key that is absent reads 0 / 0.0. The store is written to its
// file (as a temporary file, flushed, then renamed over the old one, so a crash leaves the old or
// the new complete file) at scene loads, at quit and at most once a second while a value changed,
// on a writer thread: never inside a behaviour's call and never blocking the frame. The file's
// format and its recovery are PrefsFile's; the atomic write and its thread AtomicFileWriter's.

#include "engine/core/EngineService.h"
#include "engine/prefs/PrefsFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace sneak {

class AtomicFileWriter;

class PrefsStore : public EngineService {
public:
    /// An in-memory store (no file).
    PrefsStore();
    /// A store backed by `path`; reads it now (see PrefsFile::read: a bad file is kept aside and
    /// its good values kept; a folder, pipe or device in its place leaves the store in memory).
    explicit PrefsStore(std::string path);
    ~PrefsStore() override;

    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;

    /// True when a value changed since the last write was handed to the writer.
    bool dirty() const { return m_dirty; }
    /// Hands the current values to the writer thread now if dirty (scene loads call this).
    void requestWrite();
    /// Writes now and waits for the file (quit).
    bool flushAndWait();
    /// Counts unscaled time for the once-a-second rule.
    void beginFrame(float unscaledDt) override { m_clock += unscaledDt; }
    /// Scene loads write the store.
    void sceneUnloading(Scene& scene) override;
    /// Hands a write to the writer at most once a second while dirty; reports writer failures.
    void endFrame() override;

    /// The path given ("" for an in-memory store).
    const std::string& path() const;
    /// Number of completed file writes, and whether the last one failed.
    int writesCompleted() const;
    bool lastWriteFailed() const;

    /// The file text for the current values (stable order).
    std::string serialize() const { return PrefsFile::serialize(m_values); }
    /// False when the file could not be used (a folder, pipe or device in its place, or a bad file
    /// that could not be kept aside): the store then runs in memory and never writes.
    bool backedByFile() const { return m_file && m_file->usable(); }

private:
    PrefsFile::Values m_values;
    bool m_dirty = false;
    double m_clock = 0.0;
    double m_lastHandOff = -1e9;
    /// A failed save was logged; the next one is logged only after a save succeeded.
    bool m_failureReported = false;

    std::unique_ptr<PrefsFile> m_file;
    /// Declared after the file: it is stopped first, and its commits reach the file.
    std::unique_ptr<AtomicFileWriter> m_writer;
};

} // namespace sneak
