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
#include <vector>

namespace sneak {

class PrefsStore : public EngineService {
public:
    /// An in-memory store (no file).
    PrefsStore();
    /// A store backed by `path`; reads it now. Bad entries (a wrong type, a number outside its
    /// type, an unknown key) are logged one by one and dropped, every good value is kept, and the
    /// file is first kept aside unchanged as "<path>.corrupt" (".corrupt.2", ... when that exists).
    /// A file that is not JSON at all is kept aside the same way and the store starts empty. A
    /// folder, pipe or device in the file's place, or a file that cannot be kept aside, is left
    /// alone and the store runs in memory. A symlink is followed: the file behind it is written.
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
    /// Parses file text entry by entry: `out` gets every good value and `problems` one sentence
    /// per bad entry (an integer outside 32 bits, a float outside float's range, a value of an
    /// unknown type, an unknown top-level key). False, with `error` set and `out` empty, only when
    /// the text is not a preference file at all.
    static bool parseEntries(std::string_view text, Map& out, std::vector<std::string>& problems, std::string& error);
    /// Largest preference file read. [Units: bytes]
    static constexpr size_t kMaxFileBytes = 1u << 20;
    /// False when the file could not be used (a folder, pipe or device in its place, or a bad file
    /// that could not be kept aside): the store then runs in memory and never writes.
    bool backedByFile() const { return !m_path.empty() && !m_memoryOnly; }
    /// Where a snapshot that could not be saved at quit is kept until the next start saves it:
    /// beside the file, or (when its folder is missing or read-only) in the temporary folder.
    std::vector<std::string> unsavedCopyPaths() const;
    /// Writes `text` to `path` atomically (temp file, fsync, rename, fsync of the folder).
    static bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

private:
    void load();
    /// Picks up a snapshot a previous run could not save; true when one was merged in.
    bool loadUnsavedCopy();
    /// Keeps the file as read aside under a name no earlier copy has; false with `error` set.
    bool keepAside(const std::string& text, std::string& aside, std::string& error);
    /// A failure of the save at quit: logs it and keeps the snapshot for the next start.
    void keepUnsavedSnapshot(const std::string& error);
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
    /// `m_path` with symlinks followed: the file that is read and replaced.
    std::string m_filePath;
    bool m_memoryOnly = false;
    /// A snapshot kept from an earlier run's failed save, removed once a write succeeds.
    std::string m_pendingUnsavedCopy;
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
