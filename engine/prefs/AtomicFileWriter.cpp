/*
 * Keeps one file up to date by replacing it whole, off the caller's thread where the platform
 * allows. A submitted text goes into a single pending slot guarded by the mutex; the writer loop
 * takes it out, writes it unlocked through a temporary file and a rename, then records the outcome
 * and wakes waiters. Without a writer thread the same write and bookkeeping run inside the submit
 * call. Stale temporaries are cleared by a separate static call, made before a writer exists for
 * the path.
 */
#include "engine/prefs/AtomicFileWriter.h"

#include "engine/prefs/PrefsPlatform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sneak {

AtomicFileWriter::AtomicFileWriter(std::string path, std::function<void()> committed)
    : m_path(std::move(path)), m_committed(std::move(committed)) {}

AtomicFileWriter::~AtomicFileWriter() {
    {
        // Set under the mutex so the loop cannot miss the stop between testing its condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    // The thread exists only once a text was submitted to it, so there may be nothing to join.
    if (m_thread.joinable()) m_thread.join();
}

void AtomicFileWriter::submit(std::string text) {
    if (!prefs_platform::hasWriterThread()) return writeNow(text);
    // Started by the first submit. This check is made without the mutex, so submits must come from
    // one thread.
    if (!m_thread.joinable()) m_thread = std::thread([this] { writerLoop(); });
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One slot, not a queue: three texts submitted during a running write lead to one more
        // write, of the third.
        m_pendingText = std::move(text);
        m_hasPending = true;
    }
    m_cv.notify_one();
}

bool AtomicFileWriter::waitUntilWritten() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Both flags are needed: a text being written is no longer pending. With nothing submitted
    // this returns at once.
    m_doneCv.wait(lock, [this] { return !m_hasPending && !m_writing; });
    return !m_lastWriteFailed;
}

void AtomicFileWriter::writerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || m_hasPending; });
        if (m_hasPending) {
            std::string text = std::move(m_pendingText);
            // Both flags change under one lock, so a waiter cannot see the writer as idle between
            // them.
            m_hasPending = false;
            m_writing = true;
            // Released during the disk work so submit does not block on it; writeNow also takes
            // this mutex itself.
            lock.unlock();
            writeNow(text);
            lock.lock();
            continue;
        }
        // Tested after the pending text, so a text handed over before the stop is still written.
        if (m_stop) return;
    }
}

void AtomicFileWriter::writeNow(const std::string& text) {
    std::string error;
    const bool ok = write(m_path, text, error);
    if (ok) {
        prefs_platform::fileCommitted(m_path);
        // Runs before the outcome is recorded, so waitUntilWritten returns only after the callback
        // has finished.
        if (m_committed) m_committed();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writing = false;
    // Failed attempts count too, and m_lastError keeps its text after a later success.
    ++m_writesCompleted;
    m_lastWriteFailed = !ok;
    if (!ok) m_lastError = error;
    m_doneCv.notify_all();
}

int AtomicFileWriter::writesCompleted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writesCompleted;
}

bool AtomicFileWriter::lastWriteFailed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastWriteFailed;
}

std::string AtomicFileWriter::lastError() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

bool AtomicFileWriter::write(const std::string& path, const std::string& text, std::string& error) {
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
        // The mode bits are tested besides access(), which grants root writing whatever they say.
        error = path + " is read-only; it is not replaced";
        return false;
    }
    // A temporary file of a new name, made here and now (O_EXCL): whatever another program
    // planted beside the file (a link to someone else's file, a pipe) is never opened or written.
    std::string tmp = path + ".tmp.XXXXXX";
    // Fills in the six X's in place, so tmp then names the real file. Being in the same folder
    // keeps the rename within one file system.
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
        // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the final name on incomplete data.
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
    const size_t slash = path.rfind('/');
    // "prefs.json" gives ".", "/prefs.json" gives "/", "/a/b/prefs.json" gives "/a/b".
    const std::string dir = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void AtomicFileWriter::removeStaleTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + ".tmp.";
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "prefs.json" the prefix has 15 characters, so only names of 21 pass.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(it->path().c_str());
    }
}

} // namespace sneak
