// Progress survives a crash: a process that writes its preferences without pause is killed with
// SIGKILL at random moments; after each kill the file loads, holds every key, and
// "CompletedLevels" is at least every value the process had finished writing (so it never goes
// down across restarts). The kill moments come from a seeded generator; where in a write each
// kill lands is up to the machine, which is the point.

#include "engine/prefs/PrefsFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace sneak {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 60;
const char* const kKeys[] = {"First", "Language", "Music", "Mute", "ControlType", "CompletedLevels"};

/// The hammering writer (tests/hardening/prefs_tool.cpp), its output on a pipe.
class Writer {
public:
    explicit Writer(const std::string& path) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::string tool = SNEAK_PREFS_TOOL;
        std::string mode = "hammer";
        char* argv[] = {tool.data(), mode.data(), const_cast<char*>(path.c_str()), nullptr};
        if (posix_spawn(&m_pid, tool.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~Writer() {
        kill();
        if (m_out >= 0) ::close(m_out);
    }

    bool running() const { return m_pid > 0; }
    /// Waits (up to 10 s) until the writer has finished `writes` more writes. False on time-out or exit.
    bool waitForWrites(int writes) {
        while (m_linesSeen < writes) {
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return false;
            if (!readSome()) return false;
        }
        m_linesSeen = 0;
        return true;
    }
    void kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        // Writes it finished before the kill are still in the pipe.
        while (readSome()) {}
    }
    /// The highest "CompletedLevels" the writer reported as written.
    int lastWritten() const { return m_lastWritten; }

private:
    bool readSome() {
        char buf[512];
        ssize_t n = ::read(m_out, buf, sizeof buf);
        if (n <= 0) return false;
        m_pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = m_pending.find('\n')) != std::string::npos;) {
            m_lastWritten = std::max(m_lastWritten, std::atoi(m_pending.substr(0, nl).c_str()));
            m_pending.erase(0, nl + 1);
            ++m_linesSeen;
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
    int m_linesSeen = 0;
    int m_lastWritten = 0;
};

TEST(PrefsStoreHardeningTest, AKillDuringWritesLeavesACompleteFileAndProgressNeverGoesDown) {
    fs::path dir = fs::temp_directory_path() / ("sneak_prefs_kill_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.json").string();
    std::mt19937 rng(424242);
    int inFile = 0;
    for (int k = 0; k < kKills; ++k) {
        Writer writer(path);
        ASSERT_TRUE(writer.running());
        ASSERT_TRUE(writer.waitForWrites(1 + static_cast<int>(rng() % 5))) << "kill " << k;
        // Somewhere in one of the next writes: opening, writing, flushing or renaming.
        timespec pause{0, static_cast<long>(rng() % 2000) * 1000};
        nanosleep(&pause, nullptr);
        writer.kill();

        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        PrefsFile::Map values;
        std::string error;
        ASSERT_TRUE(PrefsFile::parse(text.str(), values, error)) << "kill " << k << ": " << error << "\n" << text.str();
        for (const char* key : kKeys) ASSERT_EQ(values.count(key), 1u) << "kill " << k << ": no " << key;
        int completed = values["CompletedLevels"].i;
        EXPECT_GE(completed, inFile) << "kill " << k;
        EXPECT_GE(completed, writer.lastWritten()) << "kill " << k << ": a finished write was lost";
        inFile = completed;
    }
    EXPECT_GE(inFile, kKills);
    fs::remove_all(dir);
}

} // namespace
} // namespace sneak
