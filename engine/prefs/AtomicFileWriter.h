#pragma once
// Replaces one file with new text so that a crash leaves either the old or the new complete file
// (a temporary file beside it, flushed, then renamed over it), on a thread of its own where the
// platform has one: whoever hands a text over never waits on the disk.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sneak {

class AtomicFileWriter {
public:
    /// Writes to `path`. `committed` runs after each write that reached the file (on the writer's
    /// thread where there is one).
    explicit AtomicFileWriter(std::string path, std::function<void()> committed = {});
    /// Finishes the write handed over last, then stops the thread.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Hands `text` to the writer; a newer text replaces one it has not taken yet. Where the
    /// platform gives no thread (the browser) the write is done now.
    void submit(std::string text);
    /// Waits until every text handed over is written; false when the last write failed.
    bool waitUntilWritten();

    /// Number of completed writes, whether the last one failed, and why.
    int writesCompleted() const;
    bool lastWriteFailed() const;
    std::string lastError() const;

    /// Writes `text` to `path` atomically (temp file, fsync, rename, fsync of the folder). Only a
    /// regular file the player may write is replaced. False with `error` set.
    static bool write(const std::string& path, const std::string& text, std::string& error);
    /// Removes the temporary files a run killed while writing left beside `path`: regular files of
    /// this user named "<file>.tmp.XXXXXX" (links and anything else are left alone).
    static void removeStaleTemporaries(const std::string& path);

private:
    void writerLoop();
    /// Writes `text` now and records the outcome.
    void writeNow(const std::string& text);

    const std::string m_path;
    const std::function<void()> m_committed;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_doneCv;
    std::thread m_thread;
    std::string m_pendingText;
    bool m_hasPending = false;
    bool m_stop = false;
    bool m_writing = false;
    int m_writesCompleted = 0;
    bool m_lastWriteFailed = false;
    std::string m_lastError;
};

} // namespace sneak
