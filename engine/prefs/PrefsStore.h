#pragma once
// The persistent key-value store of integers and floats.
//
// Reads and writes are in-memory; a key that is absent reads 0 / 0.0. The store is written to its
// file (as a temporary file, flushed, then renamed over the old one, so a crash leaves the old or
// the new complete file) at scene loads, at quit and at most once a second while a value changed,
// on a writer thread: never inside a behaviour's call and never blocking the frame.

#include "engine/core/EngineService.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace sneak {

class PrefsStore : public EngineService {
public:
    /// An in-memory store (no file).
    PrefsStore();
    /// A store backed by `path`; reads it now. A corrupt or unreadable file is logged, moved aside
    /// to "<path>.corrupt" and the store starts empty.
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

    const std::string& path() const { return m_path; }
    /// Number of completed file writes, and whether the last one failed.
    int writesCompleted() const;
    bool lastWriteFailed() const;

    /// The file text for the current values (stable order).
    std::string serialize() const;
    /// Parses file text. Returns false (and leaves `out` empty) on any malformation.
    struct Value {
        bool isFloat = false;
        int i = 0;
        float f = 0.0f;
    };
    using Map = std::unordered_map<std::string, Value>;
    static bool parse(std::string_view text, Map& out, std::string& error);
    /// Writes `text` to `path` atomically (temp file, fsync, rename, fsync of the folder).
    static bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

private:
    void load();
    void writerLoop();
    void startWriter();
    /// Where the platform gives no writer thread (the browser): the write, done now.
    void writeOnThisThread(const std::string& text);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> m_values;
    std::string m_path;
    bool m_dirty = false;
    double m_clock = 0.0;
    double m_lastHandOff = -1e9;
    bool m_failureReported = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_doneCv;
    std::thread m_writer;
    std::string m_pendingText;
    bool m_hasPending = false;
    bool m_stop = false;
    bool m_writing = false;
    int m_writesCompleted = 0;
    bool m_lastWriteFailed = false;
    std::string m_lastError;
};

} // namespace sneak
