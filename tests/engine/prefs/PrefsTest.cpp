/*
 * Exercises the preferences store against real files: typed reads, what makes it dirty, how often
 * it writes, and how it copes with damaged files and unwritable folders. The fixture gives each
 * test an empty folder and points TMPDIR at it, then removes both. A store built with a path loads
 * that file; setters change memory, and a flush, a frame's end or the destructor takes the values
 * to disk. Tests that expect complaints create their LogCapture before the store, so messages
 * logged while loading are counted too.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace sneak;
namespace fs = std::filesystem;

namespace {

struct PrefsTest : ::testing::Test {
    fs::path dir;
    PrefsTest() {
        // The process id keeps parallel runs apart, and the test name keeps tests of one process
        // apart.
        dir = fs::temp_directory_path() / ("sneak-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run whose process id is reused may have left files here, which a store would
        // load as saved values.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A save that fails at quit keeps its snapshot in the temporary folder: the test's own.
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~PrefsTest() override {
        ::unsetenv("TMPDIR");
        // The error_code overloads do not throw, which matters in a destructor: an exception
        // escaping it would end the whole test program.
        std::error_code ec;
        // The read-only test takes away write permission; without it back, the folder's entries
        // could not be deleted.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string file(const char* name = "prefs.json") const { return (dir / name).string(); }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces any earlier content. The stream closes on return, so the text is in the file before
    // a store opens it.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
};

} // namespace

TEST_F(PrefsTest, AbsentKeysReadZeroAndTypesDoNotMix) {
    PrefsStore prefs;
    EXPECT_EQ(prefs.getInt("First"), 0);
    EXPECT_EQ(prefs.getFloat("Music"), 0.0f);
    prefs.setInt("CompletedLevels", 3);
    prefs.setFloat("Music", 0.5f);
    EXPECT_EQ(prefs.getInt("CompletedLevels"), 3);
    EXPECT_EQ(prefs.getFloat("Music"), 0.5f);
    // An int key read as a float reads the absent value, as on the platform store.
    EXPECT_EQ(prefs.getFloat("CompletedLevels"), 0.0f);
    EXPECT_EQ(prefs.getInt("Music"), 0);
    // A key holds one type at a time: setting an int over the float 0.5 replaces it.
    prefs.setInt("Music", 2);
    EXPECT_EQ(prefs.getInt("Music"), 2);
}

TEST_F(PrefsTest, OnlyChangesMarkTheStoreDirty) {
    PrefsStore prefs(file());
    // Storing 0 under an absent key is a change, although getInt would return 0 either way.
    prefs.setInt("Mute", 0);
    EXPECT_TRUE(prefs.dirty());
    ASSERT_TRUE(prefs.flushAndWait());
    EXPECT_FALSE(prefs.dirty());
    int writes = prefs.writesCompleted();
    prefs.setInt("Mute", 0);
    prefs.setFloat("Music", 0.0f);
    prefs.setFloat("Music", 0.0f);
    EXPECT_TRUE(prefs.dirty()); // Music is new
    ASSERT_TRUE(prefs.flushAndWait());
    prefs.setFloat("Music", 0.0f);
    EXPECT_FALSE(prefs.dirty());
    // Only the flush that carried the new Music key wrote; setting an equal value afterwards asked
    // for nothing.
    EXPECT_EQ(prefs.writesCompleted(), writes + 1);
}

TEST_F(PrefsTest, ValuesSurviveARestart) {
    {
        PrefsStore prefs(file());
        prefs.setInt("CompletedLevels", 7);
        prefs.setFloat("Music", 0.3f);
        prefs.setInt("Language", -2);
    }
    // Opened after the block above, because the first store's destructor is what finishes the
    // save.
    PrefsStore again(file());
    EXPECT_EQ(again.getInt("CompletedLevels"), 7);
    // Exact equality on purpose: 0.3 has no exact binary form, so the saved text needs enough
    // digits to give back the same float.
    EXPECT_EQ(again.getFloat("Music"), 0.3f);
    EXPECT_EQ(again.getInt("Language"), -2);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(PrefsTest, WritesAtMostOnceASecondWhileDirty) {
    PrefsStore prefs(file());
    prefs.setInt("Language", 1);
    prefs.endFrame(); // the first write goes at once
    // Waits for that write to finish, so the count taken next cannot grow later because of it.
    ASSERT_TRUE(prefs.flushAndWait());
    int writes = prefs.writesCompleted();
    // 59 steps of 1/60 s add up to about 0.98 s, just under the limit. The values run from 2 to
    // 60, so every frame brings a real change.
    for (int i = 0; i < 59; ++i) {
        prefs.setInt("Language", 2 + i);
        prefs.beginFrame(1.0f / 60.0f);
        prefs.endFrame();
    }
    ASSERT_TRUE(prefs.flushAndWait());
    // 59 frames of changes inside one second gave no write of their own: only the flush wrote.
    EXPECT_EQ(prefs.writesCompleted(), writes + 1);
}

TEST_F(PrefsTest, ATruncatedFileNeverInventsValues) {
    std::string full;
    {
        PrefsStore prefs(file("source.json"));
        prefs.setInt("First", 1);
        prefs.setInt("CompletedLevels", 5);
        prefs.setFloat("Music", 0.75f);
        prefs.setInt("Language", 3);
    }
    full = read(file("source.json"));
    ASSERT_GT(full.size(), 20u);
    // Tries every length from the empty file up to one byte short of the full text.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::string path = file("cut.json");
        write(path, full.substr(0, cut));
        LogCapture log;
        PrefsStore prefs(path);
        // A cut file is either rejected whole, or (cut only in the trailing newline) complete.
        bool complete = prefs.getInt("CompletedLevels") == 5;
        if (complete) {
            EXPECT_EQ(prefs.getInt("Language"), 3) << cut;
            EXPECT_EQ(prefs.getFloat("Music"), 0.75f) << cut;
        } else {
            EXPECT_EQ(prefs.getInt("CompletedLevels"), 0) << cut;
            EXPECT_EQ(prefs.getInt("First"), 0) << cut;
            EXPECT_EQ(prefs.getInt("Language"), 0) << cut;
            // Asks for the key itself, since getFloat would return 0 for an absent key and for a
            // stored zero alike.
            EXPECT_FALSE(prefs.hasKey("Music")) << cut;
        }
        // Clears the file set aside in this round, so the next cut starts without one; removing an
        // absent file is no error.
        fs::remove(path + ".corrupt");
    }
}

TEST_F(PrefsTest, ACorruptFileIsKeptAsideAndTheGameStartsEmpty) {
    // Well-formed JSON with a string where the int belongs, so the rejection has to come from
    // checking values, not from parsing.
    write(file(), "{\"sneak-preferences\": 1, \"values\": {\"CompletedLevels\": {\"int\": \"x\"}}}");
    LogCapture log;
    PrefsStore prefs(file());
    EXPECT_EQ(prefs.getInt("CompletedLevels"), 0);
    EXPECT_TRUE(fs::exists(file() + ".corrupt"));
    EXPECT_EQ(log.countContaining("are corrupt"), 1);
}

TEST_F(PrefsTest, AReadOnlyFolderIsLoggedAndTheStoreGoesOnInMemory) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission the folder can still be searched, but no file can be created in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    PrefsStore prefs(file());
    prefs.setInt("CompletedLevels", 2);
    EXPECT_FALSE(prefs.flushAndWait());
    prefs.endFrame();
    EXPECT_EQ(log.countContaining("could not be saved"), 1);
    EXPECT_EQ(prefs.getInt("CompletedLevels"), 2);
}

TEST_F(PrefsTest, AMissingFolderIsLoggedAndTheStoreGoesOnInMemory) {
    LogCapture log;
    PrefsStore prefs((dir / "no-such-folder" / "prefs.json").string());
    prefs.setInt("CompletedLevels", 2);
    EXPECT_FALSE(prefs.flushAndWait());
    prefs.endFrame();
    // Further frames after the failed flush must not repeat the message: the count below stays at
    // one.
    prefs.endFrame();
    EXPECT_EQ(log.countContaining("could not be saved"), 1);
    EXPECT_EQ(prefs.getInt("CompletedLevels"), 2);
}
