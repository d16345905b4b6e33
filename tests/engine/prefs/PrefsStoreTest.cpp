// The store: values in memory, when they are handed to the writer, and a save that fails.

#include "tests/engine/prefs/PrefsFixture.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace sneak {
namespace {

namespace fs = std::filesystem;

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
    prefs.setInt("Music", 2);
    EXPECT_EQ(prefs.getInt("Music"), 2);
}

TEST_F(PrefsTest, OnlyChangesMarkTheStoreDirty) {
    PrefsStore prefs(file());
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
    EXPECT_EQ(prefs.writesCompleted(), writes + 1);
}

TEST_F(PrefsTest, ValuesSurviveARestart) {
    {
        PrefsStore prefs(file());
        prefs.setInt("CompletedLevels", 7);
        prefs.setFloat("Music", 0.3f);
        prefs.setInt("Language", -2);
    }
    PrefsStore again(file());
    EXPECT_EQ(again.getInt("CompletedLevels"), 7);
    EXPECT_EQ(again.getFloat("Music"), 0.3f);
    EXPECT_EQ(again.getInt("Language"), -2);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST_F(PrefsTest, WritesAtMostOnceASecondWhileDirty) {
    PrefsStore prefs(file());
    prefs.setInt("Language", 1);
    prefs.endFrame(); // the first write goes at once
    ASSERT_TRUE(prefs.flushAndWait());
    int writes = prefs.writesCompleted();
    for (int i = 0; i < 59; ++i) {
        prefs.setInt("Language", 2 + i);
        prefs.beginFrame(1.0f / 60.0f);
        prefs.endFrame();
    }
    ASSERT_TRUE(prefs.flushAndWait());
    // 59 frames of changes inside one second gave no write of their own: only the flush wrote.
    EXPECT_EQ(prefs.writesCompleted(), writes + 1);
}

TEST_F(PrefsTest, AReadOnlyFolderIsLoggedAndTheStoreGoesOnInMemory) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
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
    prefs.endFrame();
    EXPECT_EQ(log.countContaining("could not be saved"), 1);
    EXPECT_EQ(prefs.getInt("CompletedLevels"), 2);
}
} // namespace
} // namespace sneak
