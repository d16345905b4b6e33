// The file: good values are never thrown away with a bad one, nothing is overwritten without a
// kept copy, odd things in the file's place are left alone, and a save that fails at quit is
// kept for the next start.

#include "tests/engine/prefs/PrefsFixture.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/prefs/PrefsStore.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace sneak {
namespace {

namespace fs = std::filesystem;

// Cuts a saved file at every length from 0 to one byte short of whole and starts a store from each
// piece. All values saved are non-zero because an absent key reads as 0, so a lost value can't
// pass for a kept one.
TEST_F(PrefsTest, ATruncatedFileNeverInventsValues) {
    std::string full;
    {
        // The store is scoped so that its destructor saves the file before it is read back below;
        // there is no explicit flush.
        PrefsStore prefs(file("source.json"));
        prefs.setInt("First", 1);
        prefs.setInt("CompletedLevels", 5);
        prefs.setFloat("Music", 0.75f);
        prefs.setInt("Language", 3);
    }
    full = read(file("source.json"));
    ASSERT_GT(full.size(), 20u);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::string path = file("cut.json");
        write(path, full.substr(0, cut));
        LogCapture log;
        PrefsStore prefs(path);
        // A cut file is either rejected whole, or (cut only in the trailing newline) complete.
        bool complete = prefs.getInt("CompletedLevels") == 5;
        // CompletedLevels decides which outcome is expected, and the other keys must agree with
        // it. A parser that kept the entries before the cut would fail here, with some keys
        // present and others gone.
        if (complete) {
            EXPECT_EQ(prefs.getInt("Language"), 3) << cut;
            EXPECT_EQ(prefs.getFloat("Music"), 0.75f) << cut;
        } else {
            EXPECT_EQ(prefs.getInt("CompletedLevels"), 0) << cut;
            EXPECT_EQ(prefs.getInt("First"), 0) << cut;
            EXPECT_EQ(prefs.getInt("Language"), 0) << cut;
            EXPECT_FALSE(prefs.hasKey("Music")) << cut;
        }
        // Frees the first copy name for the next cut; otherwise the kept copies would pile up as
        // .corrupt.2, .corrupt.3 and so on.
        fs::remove(path + ".corrupt");
    }
}

TEST_F(PrefsTest, ACorruptFileIsKeptAsideAndTheGameStartsEmpty) {
    // This is well-formed JSON with a known version; the fault is the string where the int
    // belongs.
    write(file(), "{\"sneak-preferences\": 1, \"values\": {\"CompletedLevels\": {\"int\": \"x\"}}}");
    LogCapture log;
    PrefsStore prefs(file());
    EXPECT_EQ(prefs.getInt("CompletedLevels"), 0);
    EXPECT_TRUE(fs::exists(file() + ".corrupt"));
    EXPECT_EQ(log.countContaining("are corrupt"), 1);
}

TEST_F(PrefsTest, OneBadEntryDropsThatKeyAloneAndTheFileIsKeptAsideFirst) {
    // Ends in a comma so that each case can append its own last entry. The two values here must
    // survive whatever follows them.
    const std::string good = R"("CompletedLevels": {"int": 7}, "Music": {"float": 0.25}, )";
    struct Case {
        const char* what;
        std::string text;
        const char* badKey; // logged as dropped
    };
    // The numbers sit just past a limit where they can: 4294967296 is 2^32, which cut to 32 bits
    // would read as 0, and -2147483649 is one below the smallest int. 1e300 is far above the
    // largest float, about 3.4e38. In the last case the bad key stands outside "values", and Mute
    // merely closes the list.
    const Case cases[] = {
        {"an integer above 32 bits", prefsFile(good + R"("Language": {"int": 4294967296})"), "Language"},
        {"2^64 - 1, which wraps to -1 through int64", prefsFile(good + R"("Language": {"int": 18446744073709551615})"),
         "Language"},
        {"an integer below 32 bits", prefsFile(good + R"("Language": {"int": -2147483649})"), "Language"},
        {"a float beyond float's range", prefsFile(good + R"("Language": {"float": 1e300})"), "Language"},
        {"a value of an unknown type", prefsFile(good + R"("Language": {"bool": true})"), "Language"},
        {"a value of the wrong shape", prefsFile(good + R"("Language": 3)"), "Language"},
        {"an unknown top-level key", prefsFile(good + R"("Mute": {"int": 1})", R"("theme": "dark", )"), "theme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the copy kept by the case before, so the name without a number is free and
        // the comparison with c.text below reads this case's copy.
        startFrom(c.text);
        {
            LogCapture log;
            PrefsStore prefs(file());
            EXPECT_EQ(prefs.getInt("CompletedLevels"), 7);
            EXPECT_EQ(prefs.getFloat("Music"), 0.25f);
            EXPECT_FALSE(prefs.hasKey("Language"));
            EXPECT_EQ(read(file() + ".corrupt"), c.text) << "the file kept aside unchanged";
            // The two messages are worded differently and neither contains the other's text, so a
            // sum of 1 means the bad key was reported once, in one of the two forms.
            EXPECT_EQ(log.countContaining(std::string("dropped key '") + c.badKey + "'") +
                          log.countContaining(std::string("dropped unknown top-level key '") + c.badKey + "'"),
                      1);
            EXPECT_TRUE(log.contains("kept aside as '" + file() + ".corrupt'"));
        }
        // The next start reads a clean file with the good values.
        LogCapture log;
        // Nothing was set or flushed above, so the first store must have rewritten the file itself
        // by the time it was destroyed. Had the bad entry stayed, this start would keep another
        // copy aside and log its .corrupt name.
        PrefsStore again(file());
        EXPECT_EQ(again.getInt("CompletedLevels"), 7);
        EXPECT_FALSE(log.contains("corrupt"));
    }
}

TEST_F(PrefsTest, AFileOfAnUnknownVersionOrOverTheBudgetIsKeptAsideAndAFreshOneSaved) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // The third text is a good file followed by 1048576 spaces, which JSON allows, so its size
    // alone is what rules it out.
    const Case cases[] = {
        {"a version this game does not know", R"({"sneak-preferences": 2, "values": {"CompletedLevels": {"int": 3}}})",
         "unknown format version 2"},
        {"no version at all", R"({"values": {"CompletedLevels": {"int": 3}}})", "no \"sneak-preferences\" version"},
        // A file grown past the budget is not read, but it is not left in the way either.
        {"a file over the 1 MiB budget", prefsFile(R"("CompletedLevels": {"int": 3})") + std::string(1u << 20, ' '),
         "kept aside as"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startFrom(c.text);
        {
            LogCapture log;
            PrefsStore prefs(file());
            // With the old file kept aside, the store may write to this path again; compare the
            // test where no copy can be made, which expects false.
            EXPECT_TRUE(prefs.backedByFile());
            EXPECT_EQ(log.countContaining(c.logged), 1);
            prefs.setInt("Language", 2);
            ASSERT_TRUE(prefs.flushAndWait());
        }
        EXPECT_EQ(read(file() + ".corrupt"), c.text) << "the file kept aside unchanged";
        LogCapture log;
        PrefsStore again(file());
        EXPECT_EQ(again.getInt("Language"), 2);
        EXPECT_FALSE(log.contains("corrupt")) << "the next start reads a clean file";
    }
}

TEST_F(PrefsTest, KeptCopiesNeverOverwriteEachOther) {
    write(file(), "first broken");
    { PrefsStore prefs(file()); }
    write(file(), "second broken");
    // Capturing starts after the first store is gone, so the message checked below comes from the
    // second one.
    LogCapture log;
    { PrefsStore prefs(file()); }
    EXPECT_EQ(read(file() + ".corrupt"), "first broken");
    EXPECT_EQ(read(file() + ".corrupt.2"), "second broken");
    EXPECT_TRUE(log.contains("kept aside as '" + file() + ".corrupt.2'"));
}

TEST_F(PrefsTest, AFileThatCannotBeKeptAsideIsNeitherCalledKeptNorReplaced) {
    write(file(), "broken");
    // The copy's name is taken by a folder a link or a copy cannot replace, a thousand times over.
    fs::create_directories(dir / "prefs.json.corrupt");
    // Together with the folder above, this takes 1000 names: the plain one and the numbers 2 to
    // 1000. The search for a free name has to give up rather than fall back on replacing
    // something.
    for (int n = 2; n <= 1000; ++n) fs::create_directories(dir / ("prefs.json.corrupt." + std::to_string(n)));
    LogCapture log;
    {
        PrefsStore prefs(file());
        // The broken file is still the sole copy of its contents, so the store must detach from
        // it. The flush below is called for its effect alone; the unchanged text at the end is the
        // proof.
        EXPECT_FALSE(prefs.backedByFile());
        prefs.setInt("CompletedLevels", 3);
        prefs.flushAndWait();
    }
    EXPECT_FALSE(log.contains("kept aside as"));
    EXPECT_TRUE(log.contains("could not be kept aside"));
    EXPECT_EQ(read(file()), "broken");
}

TEST_F(PrefsTest, AFolderPipeOrDeviceInTheFilesPlaceIsRefusedAndTheStoreRunsInMemory) {
    const std::string fifo = file("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(dir / "folder.json");
    struct Case {
        std::string path;
        const char* message;
    };
    std::vector<Case> cases = {
        {fifo, "is a named pipe, not a file"},
        {file("folder.json"), "is a folder, not a file"},
    };
    // A device node of the test's own (never a system one: a store that got this wrong would
    // replace it), where the system lets us make one.
    const std::string device = file("device.json");
    // Making a device node usually needs privileges. Where it fails, the case is left out and the
    // list stays at 2, which is why the check at the end looks for a size of 3.
    if (::mknod(device.c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0)
        cases.push_back({device, "is a device, not a file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        {
            // A pipe would block the start forever if it were opened for reading.
            PrefsStore prefs(c.path);
            EXPECT_FALSE(prefs.backedByFile());
            prefs.setInt("CompletedLevels", 2);
            EXPECT_EQ(prefs.getInt("CompletedLevels"), 2);
            EXPECT_FALSE(prefs.flushAndWait());
        }
        // One report for the whole life of the store, although it was also changed, flushed and
        // destroyed.
        EXPECT_EQ(log.countContaining(c.message), 1);
        EXPECT_TRUE(log.contains("kept in memory"));
        EXPECT_FALSE(fs::exists(c.path + ".corrupt"));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(file("folder.json")));
    if (cases.size() == 3) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
}

TEST_F(PrefsTest, TheWriteGoesToTheFileBehindASymlink) {
    fs::create_directories(dir / "real");
    write(file("real/prefs.json"), prefsFile(R"("CompletedLevels": {"int": 2})"));
    // A relative target is resolved from the folder that holds the link, so this leads to
    // real/prefs.json inside the test's folder.
    fs::create_symlink("real/prefs.json", dir / "prefs.json");
    {
        PrefsStore prefs(file());
        EXPECT_EQ(prefs.getInt("CompletedLevels"), 2);
        prefs.setInt("CompletedLevels", 6);
        ASSERT_TRUE(prefs.flushAndWait());
    }
    // Renaming a new file onto the link itself would turn it into a regular file and leave the old
    // value 2 behind it. Hence both checks: the link is still a link, and the 6 is read through
    // the real path.
    EXPECT_TRUE(fs::is_symlink(dir / "prefs.json"));
    PrefsFile::Map values;
    std::string error;
    ASSERT_TRUE(PrefsFile::parse(read(file("real/prefs.json")), values, error)) << error;
    EXPECT_EQ(values["CompletedLevels"].i, 6);
}

TEST_F(PrefsTest, AReadOnlyFileIsNotReplacedAndTheFailedSaveIsRetriedAtTheNextStart) {
    const std::string original = prefsFile(R"("CompletedLevels": {"int": 2})");
    write(file(), original);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        LogCapture log;
        {
            PrefsStore prefs(file());
            prefs.setInt("CompletedLevels", 5);
        } // quit: the save fails
        EXPECT_EQ(read(file()), original) << "a read-only file is not replaced";
        EXPECT_EQ(log.countContaining("read-only"), 1);
        // The whole message is compared, since it tells the player why the save failed and where
        // the values went.
        EXPECT_EQ(log.count(LogLevel::Error, "Preferences could not be saved at quit: " + file() +
                                                 " is read-only; it is not replaced; the values are kept in '" +
                                                 file() + ".unsaved' and saved at the next start"),
                  1);
    }
    // The player makes the file writable again: the next start has the win and saves it.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    {
        LogCapture log;
        PrefsStore prefs(file());
        // The file still says 2, so the 5 comes from the .unsaved copy, which takes precedence
        // over the file.
        EXPECT_EQ(prefs.getInt("CompletedLevels"), 5);
        // No value was set in this run: the values taken from the copy must themselves count as
        // something to save. The parse at the end confirms that the 5 reached the file.
        ASSERT_TRUE(prefs.flushAndWait());
        EXPECT_TRUE(log.contains("a previous run could not save"));
    }
    EXPECT_FALSE(fs::exists(file() + ".unsaved")) << "the kept copy is gone once saved";
    PrefsFile::Map values;
    std::string error;
    ASSERT_TRUE(PrefsFile::parse(read(file()), values, error)) << error;
    EXPECT_EQ(values["CompletedLevels"].i, 5);
}

TEST_F(PrefsTest, ASaveThatFailsAtQuitInAMissingFolderIsKeptForTheNextStart) {
    // The folder does not exist yet, so neither the file nor an .unsaved copy beside it can be
    // created. The snapshot has to go to the temporary folder, which the fixture has pointed at
    // dir/tmp.
    const std::string path = (dir / "later" / "prefs.json").string();
    {
        LogCapture log;
        {
            PrefsStore prefs(path);
            prefs.setInt("CompletedLevels", 4);
        }
        EXPECT_EQ(log.countContaining("could not be saved at quit"), 1);
        EXPECT_FALSE(log.contains("are lost"));
    }
    fs::create_directories(dir / "later");
    {
        PrefsStore prefs(path);
        EXPECT_EQ(prefs.getInt("CompletedLevels"), 4);
        ASSERT_TRUE(prefs.flushAndWait());
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the temporary copy is removed once saved";
    // The temporary copy is gone by now, so this store can get the 4 from the file alone.
    PrefsStore reread(path);
    EXPECT_EQ(reread.getInt("CompletedLevels"), 4);
}

TEST_F(PrefsTest, AnUnsavedCopyIsTakenOnlyFromAFileThisUserOwns) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file another user owns";
    const std::string planted = prefsFile(R"("CompletedLevels": {"int": 10})");
    // Built just to ask where unsaved copies are looked for, so that each such place is tested,
    // beside the file and elsewhere.
    PrefsFile probe(file());
    for (const std::string& copy : probe.unsavedCopyPaths()) {
        SCOPED_TRACE(copy);
        write(copy, planted);
        ASSERT_EQ(::chown(copy.c_str(), 4242, 4242), 0);
        {
            LogCapture log;
            PrefsStore prefs(file());
            // Reads 0, not the planted 10. Should a later pass find prefs.json already saved by an
            // earlier one, that file holds Language alone, so 0 still proves the point.
            EXPECT_EQ(prefs.getInt("CompletedLevels"), 0) << "another user's values are not taken";
            EXPECT_FALSE(log.contains("a previous run could not save"));
            prefs.setInt("Language", 1);
            // A successful save normally clears unsaved copies, so this is the moment when a
            // foreign file could be deleted by mistake.
            ASSERT_TRUE(prefs.flushAndWait());
        }
        EXPECT_EQ(read(copy), planted) << "and their file is left alone";
        fs::remove(copy);
    }
}

TEST_F(PrefsTest, AnUnsavedCopyStaysUntilASaveSucceedsAndGoesOnceOneDoes) {
    const std::string copy = file() + ".unsaved";
    write(file(), prefsFile(R"("CompletedLevels": {"int": 2})"));
    write(copy, prefsFile(R"("CompletedLevels": {"int": 5})"));
    // Makes the save fail while the file can still be read, so the store sees both the 2 in the
    // file and the 5 in the copy.
    fs::permissions(file(), fs::perms::owner_read);
    {
        PrefsStore prefs(file());
        EXPECT_EQ(prefs.getInt("CompletedLevels"), 5);
        EXPECT_FALSE(prefs.flushAndWait());
        // A kill right now must not lose the win: the copy is all that holds it.
        EXPECT_TRUE(fs::exists(copy)) << "the copy went although the save failed";
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
        // The same store, not a new one, must recover once the file is writable: its next save
        // carries the 5 it took earlier along with this change.
        prefs.setInt("Language", 3);
        ASSERT_TRUE(prefs.flushAndWait());
        EXPECT_FALSE(fs::exists(copy)) << "the copy stays after its values were saved";
    }
    PrefsStore again(file());
    // With the copy deleted, both values can come from nowhere but the file.
    EXPECT_EQ(again.getInt("CompletedLevels"), 5);
    EXPECT_EQ(again.getInt("Language"), 3);
}
} // namespace
} // namespace sneak
