// The atomic writer: a file is replaced whole or not at all, only a regular file the player may
// write is replaced, what others plant beside it is never touched, and the thread reports each
// write.
#include "tests/engine/prefs/PrefsFixture.h"

#include "engine/prefs/AtomicFileWriter.h"
#include "engine/prefs/PrefsStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace sneak {
namespace {

namespace fs = std::filesystem;

/// Every entry of `folder` but the test's temporary folder.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != "tmp") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PrefsTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::write(file(), "a first text that is longer", error)) << error;
    ASSERT_TRUE(AtomicFileWriter::write(file(), "second", error)) << error;
    EXPECT_EQ(read(file()), "second");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, OnlyARegularFileThePlayerMayWriteIsReplaced) {
    write(file("readonly.json"), "kept");
    fs::permissions(file("readonly.json"), fs::perms::owner_read | fs::perms::group_read);
    fs::create_directories(dir / "folder.json");
    ASSERT_EQ(::mkfifo(file("pipe.json").c_str(), 0644), 0);
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        // Refused by its mode, so also when the game runs as root.
        {"readonly.json", "is read-only; it is not replaced"},
        {"folder.json", "is not a regular file; it is not replaced"},
        {"pipe.json", "is not a regular file; it is not replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AtomicFileWriter::write(file(c.name), "new", error));
        EXPECT_EQ(error, file(c.name) + " " + c.why);
    }
    EXPECT_EQ(read(file("readonly.json")), "kept");
    EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
    EXPECT_TRUE(fs::is_fifo(file("pipe.json")));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"folder.json", "pipe.json", "readonly.json"}));
}

TEST_F(PrefsTest, TheWriterThreadCountsEveryWriteAndCommitsOnlyTheOnesThatReachedTheFile) {
    int commits = 0;
    {
        AtomicFileWriter writer(file(), [&commits] { ++commits; });
        writer.submit("one");
        ASSERT_TRUE(writer.waitUntilWritten());
        EXPECT_EQ(read(file()), "one");
        EXPECT_EQ(writer.writesCompleted(), 1);
        EXPECT_EQ(commits, 1);
        writer.submit("two");
    } // the last text is written before the thread stops
    EXPECT_EQ(read(file()), "two");
    EXPECT_EQ(commits, 2);

    AtomicFileWriter nowhere(file("missing/prefs.json"), [&commits] { ++commits; });
    nowhere.submit("three");
    EXPECT_FALSE(nowhere.waitUntilWritten());
    EXPECT_TRUE(nowhere.lastWriteFailed());
    EXPECT_EQ(nowhere.writesCompleted(), 1);
    EXPECT_NE(nowhere.lastError().find("cannot create a temporary file beside " + file("missing/prefs.json")),
              std::string::npos);
    EXPECT_EQ(commits, 2);
}

TEST_F(PrefsTest, OnlyTheTemporariesAKilledWriteLeftAreRemoved) {
    // What a write killed before its rename leaves: "<file>.tmp." and six characters, a file.
    write(file("prefs.json.tmp.a1B2c3"), "half a write");
    write(file("prefs.json.tmp.a1B2c3d"), "not a temporary name");
    write(file("other.json.tmp.a1B2c3"), "another file's");
    write(file("victim.txt"), "theirs");
    fs::create_symlink(file("victim.txt"), file("prefs.json.tmp.link00"));
    AtomicFileWriter::removeStaleTemporaries(file());
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"other.json.tmp.a1B2c3", "prefs.json.tmp.a1B2c3d",
                                                      "prefs.json.tmp.link00", "victim.txt"}));
    EXPECT_EQ(read(file("victim.txt")), "theirs");
}

TEST_F(PrefsTest, WhatOthersPlantBesideTheFileIsNeverWrittenThroughOrWaitedOn) {
    // Another user's file, and a link to it and a pipe where a writer might put its temporary file.
    const std::string victim = file("victim.txt");
    write(victim, "theirs");
    fs::create_symlink(victim, dir / "prefs.json.tmp");
    ASSERT_EQ(::mkfifo(file("prefs.json.tmp.000000").c_str(), 0644), 0);
    {
        PrefsStore prefs(file());
        prefs.setInt("CompletedLevels", 4);
        ASSERT_TRUE(prefs.flushAndWait());
        prefs.setInt("CompletedLevels", 5);
    } // and once more at quit
    EXPECT_EQ(read(victim), "theirs");
    EXPECT_TRUE(fs::is_symlink(dir / "prefs.json.tmp"));
    EXPECT_TRUE(fs::is_fifo(file("prefs.json.tmp.000000")));
    PrefsStore again(file());
    EXPECT_EQ(again.getInt("CompletedLevels"), 5);
}
} // namespace
} // namespace sneak
