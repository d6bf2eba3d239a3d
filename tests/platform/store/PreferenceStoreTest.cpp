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

class PreferenceStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path db() const { return dir.path() / "prefs.db"; }
};

TEST_F(PreferenceStoreTest, TypedValuesSurviveAReopen) {
    {
        PreferenceStore s(db());
        EXPECT_EQ(PreferenceStore::Current(), &s);
        s.SetInt("Voxel", 3);
        s.SetFloat("Sensitivity", 2.5f);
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
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    PreferenceStore s(db());
    EXPECT_EQ(s.GetInt("Keep"), 5);
    for (auto& p : Files::List(dir.path())) EXPECT_EQ(p.filename().string().find("damaged"), std::string::npos);
}

// A writer killed with SIGKILL at random moments never leaves a database that fails to open,
// and every write it finished is there.
TEST_F(PreferenceStoreTest, SurvivesKillNineOfAWritingProcess) {
    std::srand(99);
    int lastSeen = -1;
    for (int round = 0; round < 12; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PreferenceStore s(db());
            int start = s.GetInt("counter", 0);
            for (int i = start + 1;; ++i) {
                // "counter" is written after "shadow": after a kill, shadow >= counter.
                s.SetInt("shadow", i);
                s.SetInt("counter", i);
                if (i % 50 == 0) s.Save();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + std::rand() % 60));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        LogCapture log;
        PreferenceStore s(db());
        ASSERT_FALSE(log.Contains("damaged")) << "round " << round;
        int counter = s.GetInt("counter", 0);
        int shadow = s.GetInt("shadow", 0);
        EXPECT_GE(shadow, counter);
        EXPECT_LE(shadow - counter, 1);
        EXPECT_GE(counter, lastSeen);  // nothing finished was lost
        lastSeen = counter;
    }
    EXPECT_GT(lastSeen, 0);
}

TEST(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    auto p = dir.path() / "sub" / "file.bin";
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

}  // namespace
}  // namespace emberloft
