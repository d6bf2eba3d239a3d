/*
 * Tests a SQLite-backed preference store and its file helpers on real files in a temporary folder.
 * Most cases run a first store in an inner scope, so that its destructor has finished before the
 * file is damaged, locked or opened again, and then check what a second store on the same path
 * reads back. A LogCapture is made ahead of the store it watches, because the messages under test
 * come from opening. Two cases fork a child, one to be killed in mid-write and one to give up
 * root, and the parent judges the outcome.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PreferenceStore.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {
namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Only a path: the file does not exist until a store or the test itself creates it.
    std::filesystem::path db() const { return dir.path() / "prefs.db"; }
};

TEST_F(PreferenceStoreTest, TypedValuesSurviveAReopen) {
    {
        PreferenceStore s(db());
        // Constructing a store is enough to make it the current one; no separate call registers
        // it.
        EXPECT_EQ(PreferenceStore::Current(), &s);
        s.SetInt("Voxel", 3);
        s.SetFloat("Sensitivity", 2.5f);
        // Non-ASCII text, both kinds of quote and a piece of SQL: a value pasted into the
        // statement instead of bound to it would not come back unchanged.
        s.SetString("Name", "小龙 \"Ember\"'; DROP TABLE prefs;--");
        s.SetInt("Gone", 1);
        s.DeleteKey("Gone");
        EXPECT_EQ(s.GetInt("Missing", 42), 42);
        // A key read as another type gives the default.
        EXPECT_EQ(s.GetFloat("Voxel", -1.0f), -1.0f);
    }
    PreferenceStore s(db());
    EXPECT_EQ(s.GetInt("Voxel"), 3);
    EXPECT_FLOAT_EQ(s.GetFloat("Sensitivity"), 2.5f);
    EXPECT_EQ(s.GetString("Name"), "小龙 \"Ember\"'; DROP TABLE prefs;--");
    EXPECT_TRUE(s.HasKey("Voxel"));
    EXPECT_FALSE(s.HasKey("Gone"));
    s.SetInt("Voxel", 4);  // overwrite keeps one row
    EXPECT_EQ(s.GetInt("Voxel"), 4);
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Voxel"));
    EXPECT_FALSE(s.HasKey("Name"));
}

TEST_F(PreferenceStoreTest, DamagedFileIsSetAsideWithALogLine) {
    {
        std::ofstream out(db(), std::ios::binary);
        // The text lies where SQLite expects its header, so the file cannot pass as a database.
        // The loop brings it to nearly 2 KB, so it is not merely a short file.
        out << "this is not a database, just some words that fill the header and more......";
        for (int i = 0; i < 200; ++i) out << "garbage" << i;
    }
    LogCapture log;
    PreferenceStore s(db());
    EXPECT_TRUE(s.IsOpen());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged database"));
    s.SetInt("Fresh", 1);
    EXPECT_EQ(s.GetInt("Fresh"), 1);
    bool keptAside = false;
    // The name must begin with the old file name plus ".damaged-"; rfind with position 0 is a
    // starts-with test. What follows the prefix is left open.
    for (auto& p : Files::List(dir.path()))
        keptAside |= p.filename().string().rfind("prefs.db.damaged-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

// A database another process holds locked is not damaged: it must never be moved aside.
TEST_F(PreferenceStoreTest, LockedDatabaseIsLeftAloneAndReported) {
    {
        PreferenceStore s(db());
        s.SetInt("Keep", 5);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    // The transaction holds an uncommitted ival of 6 and shuts out other connections until the
    // rollback. The statement names the store's own table and column, so it has to follow any
    // change of that schema.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET ival=6;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        PreferenceStore s(db());
        EXPECT_FALSE(s.IsOpen());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open"));
        EXPECT_FALSE(log.Contains("damaged"));
        EXPECT_EQ(s.GetInt("Keep", -1), -1);  // reads answer defaults, writes go nowhere
        s.SetInt("Keep", 9);
    }
    // Dropping the 6 here means that the 5 read below proves two things: the rollback worked, and
    // the 9 set on the locked-out store never reached the file.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    PreferenceStore s(db());
    EXPECT_EQ(s.GetInt("Keep"), 5);
    for (auto& p : Files::List(dir.path())) EXPECT_EQ(p.filename().string().find("damaged"), std::string::npos);
}

// A writer killed with SIGKILL at random moments never leaves a database that fails to open,
// and every write it finished is there.
TEST_F(PreferenceStoreTest, SurvivesKillNineOfAWritingProcess) {
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::srand(99);
    int lastSeen = -1;
    for (int round = 0; round < 12; ++round) {
        // The parent's store from the previous round is already destroyed here. That matters
        // because an open SQLite connection must not be carried across a fork.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PreferenceStore s(db());
            // Going on from the stored value makes the numbers rise across rounds, which is what
            // lets the parent compare them with lastSeen.
            int start = s.GetInt("counter", 0);
            for (int i = start + 1;; ++i) {
                // "counter" is written after "shadow": after a kill, shadow >= counter.
                s.SetInt("shadow", i);
                s.SetInt("counter", i);
                if (i % 50 == 0) s.Save();
            }
        }
        // Between 20 and 79 ms of writing before the kill.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + std::rand() % 60));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting until the child is gone also means that its file locks are released, so the
        // store below cannot meet a lock held by a dying process.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        LogCapture log;
        PreferenceStore s(db());
        ASSERT_FALSE(log.Contains("damaged")) << "round " << round;
        int counter = s.GetInt("counter", 0);
        int shadow = s.GetInt("shadow", 0);
        EXPECT_GE(shadow, counter);
        // Killed between the two writes of 51, the child leaves shadow 51 and counter 50, a gap of
        // 1. Killed after both, it leaves no gap. A larger gap would mean that a finished counter
        // write was lost.
        EXPECT_LE(shadow - counter, 1);
        EXPECT_GE(counter, lastSeen);  // nothing finished was lost
        lastSeen = counter;
    }
    // Without this check the test would also pass if no child ever got as far as writing.
    EXPECT_GT(lastSeen, 0);
}

TEST(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    auto p = dir.path() / "sub" / "file.bin";
    // An empty string means success, anything else is a failure. The first call also has to create
    // the folder "sub".
    EXPECT_EQ(Files::WriteAtomic(p, std::string_view("first")), "");
    EXPECT_EQ(Files::WriteAtomic(p, std::string_view("second")), "");
    EXPECT_EQ(*Files::ReadText(p), "second");
    EXPECT_EQ(Files::List(dir.path() / "sub").size(), 1u);
    // A write into a folder that cannot exist reports failure and leaves the old file alone.
    auto blocked = dir.path() / "sub" / "file.bin" / "child";
    EXPECT_NE(Files::WriteAtomic(blocked, std::string_view("x")), "");
    EXPECT_EQ(*Files::ReadText(p), "second");
    EXPECT_FALSE(Files::ReadBytes(dir.path() / "missing"));
}


// A store that could not be opened at start (a full disk, say) is opened at the next save,
// and what the run wrote meanwhile is stored then.
TEST_F(PreferenceStoreTest, AStoreThatCannotOpenAtStartIsOpenedAtTheNextSaveAndKeepsTheRunsWrites) {
    // A plain file stands where the database's folder should be, so the store cannot be created
    // even when the test runs as root.
    const auto blocker = dir.path() / "config";
    ASSERT_EQ(Files::WriteAtomic(blocker, std::string_view("in the way")), "");
    const auto path = blocker / "prefs.db";
    {
        LogCapture log;
        PreferenceStore s(path);
        EXPECT_FALSE(s.IsWritable());
        EXPECT_TRUE(log.Contains(LogLevel::Error, path.string()));
        s.SetFloat("Playerworld2x", 12.5f);
        s.SetInt("Wood", 1);
        s.SetInt("Gone", 1);
        s.DeleteKey("Gone");
        EXPECT_EQ(s.GetInt("Wood"), 1) << "the run sees its own writes";
        EXPECT_FALSE(s.HasKey("Gone"));
        s.Save();
        s.Save();
        // One error comes from the failed opening in the constructor and one from the first
        // Save(). The second Save() fails as well but adds none.
        EXPECT_EQ(log.CountOf(LogLevel::Error), 2u) << "a failing retry is told once";
        EXPECT_FALSE(s.IsWritable());

        // With the blocker gone, the next Save() can create the folder, open the database and
        // store the values held in memory so far.
        fs::remove(blocker);
        s.Save();
        EXPECT_TRUE(s.IsWritable());
        s.SetInt("Later", 2);
    }
    PreferenceStore s(path);
    EXPECT_FLOAT_EQ(s.GetFloat("Playerworld2x"), 12.5f);
    EXPECT_EQ(s.GetInt("Wood"), 1);
    EXPECT_EQ(s.GetInt("Later"), 2);
    // A key set and deleted before the database was open must not turn up when the held writes are
    // stored.
    EXPECT_FALSE(s.HasKey("Gone"));
}

// Version bytes a newer writer would set: SQLite then opens the file for reading only.
TEST_F(PreferenceStoreTest, AFileSQLiteOpensReadOnlyIsReportedByName) {
    {
        PreferenceStore s(db());
        s.SetFloat("Playerworld2y", 61.0f);
        s.Save();
    }
    {
        // Opening for both reading and writing keeps the content; writing alone would truncate the
        // file.
        std::fstream f(db(), std::ios::in | std::ios::out | std::ios::binary);
        // Offset 18 of the SQLite header is the write version. A value above 2 makes the file
        // read-only, while the untouched read version after it keeps the file readable.
        f.seekp(18);
        f.put(static_cast<char>(3));
    }
    LogCapture log;
    PreferenceStore s(db());
    EXPECT_TRUE(log.Contains(LogLevel::Error, db().string())) << "the file is named";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "read-only"));
    s.SetInt("x", 1);
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0u) << "no warning per key";
}

TEST_F(PreferenceStoreTest, AFileTooShortToHoldPreferencesIsLoggedWhenItIsReset) {
    for (std::size_t size : {0u, 1u}) {
        // Replaces the database that the previous pass left behind, so each size starts from a bad
        // file.
        ASSERT_EQ(Files::WriteAtomic(db(), std::string(size, 'S')), "");
        LogCapture log;
        PreferenceStore s(db());
        EXPECT_TRUE(s.IsWritable());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, db().string())) << size << " bytes";
    }
}

// A read-only data folder: the saved position is still used. Root may write anywhere, so
// the reading runs in a child that gives up root first.
TEST_F(PreferenceStoreTest, AReadOnlyFolderStillGivesTheSavedValues) {
    const auto folder = dir.path() / "ro";
    const auto path = folder / "prefs.db";
    {
        PreferenceStore s(path);
        s.SetFloat("Playerworld2z", -40.0f);
        s.Save();
    }
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission too, since SQLite creates its journal beside the
    // database.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to go first: once the user is no longer root, the process may not change
        // its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        int code = 0;
        {
            PreferenceStore s(path);
            if (s.IsWritable()) code = 4;  // the folder did not turn out read-only
            else if (s.GetFloat("Playerworld2z", 0.0f) != -40.0f) code = 1;
            s.SetFloat("Playerworld2z", 5.0f);
            if (s.GetFloat("Playerworld2z", 0.0f) != 5.0f) code = 2;
            s.Save();
        }
        // The inner block has already run the store's destructor. _exit then ends the child
        // without running the parent's gtest code or static destructors a second time.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restored before the assertion, which would otherwise return from the test and leave the
    // folder unwritable.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved value not read, 2: run's write not seen, 3: cannot drop root, 4: writable";
    PreferenceStore s(path);
    EXPECT_FLOAT_EQ(s.GetFloat("Playerworld2z"), -40.0f) << "the read-only file was not changed";
}

}  // namespace
}  // namespace emberloft
