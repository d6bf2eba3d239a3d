// The file layer under faults injected below it, and the data folder's lock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/FileFaults.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {
namespace fs = std::filesystem;
using FileFaults::Step;

// A power loss between rename and the data reaching the disk would leave an empty or
// partial file under the real name: the data must be flushed before the rename.
TEST(AtomicWrite, FlushesTheDataBeforeItRenamesAndThenSyncsTheFolder) {
    // Steps are gathered in a vector that outlives the recording scope, so they can be compared
    // after the hook is gone.
    test::TempDir dir;
    std::vector<Step> steps;
    {
        // The hook runs at each step of the write. Returning 0 lets the step go ahead; a non-zero
        // errno value makes it fail, which the failure test below uses.
        FileFaults::Scoped record([&](Step s, const fs::path&) {
            steps.push_back(s);
            return 0;
        });
        // WriteAtomic reports through its return value: an empty string means success, other text
        // is the reason for a failure.
        ASSERT_EQ(Files::WriteAtomic(dir.path() / "f.bin", std::string_view("data")), "");
    }
    EXPECT_EQ(steps, (std::vector<Step>{Step::Create, Step::Write, Step::Flush, Step::Close, Step::Rename, Step::SyncFolder}));
}

// Within a batch each file is still flushed before its rename; the folder is synced once, at the end.
TEST(AtomicWrite, ABatchSyncsEachFolderOnceAfterItsLastRename) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "b");
    std::vector<std::pair<Step, std::string>> steps;
    // Keeps the steps whose order matters here and drops Create, Write and Close. Names of files
    // are cut to two characters, so a step reported under a longer name that starts with the
    // target's still compares as "a1"; file names in this test must therefore stay two characters
    // long. Folder names are kept whole.
    auto keep = [&](Step s, const fs::path& p) {
        if (s == Step::Flush || s == Step::Rename || s == Step::SyncFolder)
            steps.emplace_back(s, s == Step::SyncFolder ? p.filename().string() : p.filename().string().substr(0, 2));
        return 0;
    };
    {
        FileFaults::Scoped record(keep);
        Files::FolderSyncBatch batch;
        {
            Files::FolderSyncBatch inner;  // an inner batch leaves the sync to the outer one
            ASSERT_EQ(Files::WriteAtomic(dir.path() / "a1", std::string_view("1")), "");
        }
        // This write to another folder sits between two writes to the top one, so the top folder
        // has renames that are not adjacent and must still be synced just once.
        ASSERT_EQ(Files::WriteAtomic(dir.path() / "b" / "b1", std::string_view("2")), "");
        ASSERT_EQ(Files::WriteAtomic(dir.path() / "a2", std::string_view("3")), "");
        EXPECT_EQ(Files::ReadText(dir.path() / "a2"), "3") << "in place before the batch ends";
    }
    const std::string top = dir.path().filename().string();
    // Each flush comes directly before its own rename, while both syncs wait for the end of the
    // outer batch. No sync follows a1, although the inner batch closed there.
    EXPECT_EQ(steps, (std::vector<std::pair<Step, std::string>>{{Step::Flush, "a1"},
                                                                 {Step::Rename, "a1"},
                                                                 {Step::Flush, "b1"},
                                                                 {Step::Rename, "b1"},
                                                                 {Step::Flush, "a2"},
                                                                 {Step::Rename, "a2"},
                                                                 {Step::SyncFolder, top},
                                                                 {Step::SyncFolder, "b"}}));
    // Without the clear, back() could find a sync left over from the batch.
    steps.clear();
    {
        FileFaults::Scoped record(keep);
        ASSERT_EQ(Files::WriteAtomic(dir.path() / "a3", std::string_view("4")), "");
    }
    EXPECT_EQ(steps.back(), (std::pair<Step, std::string>{Step::SyncFolder, top})) << "after the batch, syncs at once again";
}

// Each case starts with an old file in a fresh folder and breaks one step of the replacement.
// SyncFolder has no row because it runs after the rename, when the new content is already in place
// and the old file can no longer be kept.
TEST(AtomicWrite, AFailureAtAnyStepKeepsTheOldFileLeavesNoTemporaryAndIsReported) {
    struct Case {
        Step step;
        int error;
        const char* said;
    } cases[] = {
        {Step::Create, ENOSPC, "cannot create"}, {Step::Write, ENOSPC, "cannot write"},
        {Step::Flush, EIO, "cannot flush"},      {Step::Close, EIO, "cannot close"},
        {Step::Rename, EXDEV, "cannot replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        test::TempDir dir;
        const fs::path file = dir.path() / "f.bin";
        // Written before the failing hook is installed, so there is an intact file to preserve.
        ASSERT_EQ(Files::WriteAtomic(file, std::string_view("old")), "");
        std::string err;
        {
            // Just the step of this case fails. For Rename, the temporary file has already been
            // created, written, flushed and closed when EXDEV comes back, so it has to be cleaned
            // up at that late point too.
            FileFaults::Scoped fail([&](Step s, const fs::path&) { return s == c.step ? c.error : 0; });
            err = Files::WriteAtomic(file, std::string_view("new"));
        }
        // The message must name both the step that failed and the system's reason for it.
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_NE(err.find(std::strerror(c.error)), std::string::npos) << err;
        EXPECT_EQ(Files::ReadText(file), "old");
        // The one entry is f.bin itself; a leftover temporary file would make it two.
        EXPECT_EQ(Files::List(dir.path()).size(), 1u) << "a temporary file was left";
    }
}

TEST(FileRead, TellsMissingFromThereButUnreadableAndBoundsTheSize) {
    test::TempDir dir;
    const fs::path ok = dir.path() / "ok", big = dir.path() / "big", folder = dir.path() / "folder";
    // The sizes probe both sides of the limit: 5 bytes with a limit of 5 are read, 100 bytes with
    // a limit of 99 are TooLarge, so the limit is inclusive.
    ASSERT_EQ(Files::WriteAtomic(ok, std::string_view("12345")), "");
    ASSERT_EQ(Files::WriteAtomic(big, std::string(100, 'x')), "");
    fs::create_directory(folder);
    // The link itself exists although its target does not, so it must count as Unreadable.
    // Reporting it as Missing would tell a caller that nothing is there.
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
    // A link to itself can never be resolved, which is again something present that cannot be
    // read.
    fs::create_symlink(dir.path() / "loop", dir.path() / "loop");
    struct Case {
        const char* name;
        std::size_t limit;
        Files::ReadStatus status;
    } cases[] = {
        {"ok", 5, Files::ReadStatus::Ok},          {"big", 99, Files::ReadStatus::TooLarge},
        {"missing", 10, Files::ReadStatus::Missing}, {"folder", 10, Files::ReadStatus::Unreadable},
        {"dangling", 10, Files::ReadStatus::Unreadable}, {"loop", 10, Files::ReadStatus::Unreadable},
    };
    for (const auto& c : cases) {
        auto r = Files::Read(dir.path() / c.name, c.limit);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.error;
        if (c.status != Files::ReadStatus::Ok) {
            EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
        }
    }
    EXPECT_EQ(Files::ReadText(ok), "12345");
    // Installed after the table has run, since it makes reads fail until the end of the test. The
    // file is the one just read successfully, so the injected EIO is the sole cause of the
    // failure.
    FileFaults::Scoped ioError([](Step s, const fs::path&) { return s == Step::Read ? EIO : 0; });
    auto r = Files::Read(ok);
    EXPECT_EQ(r.status, Files::ReadStatus::Unreadable);
    // A failed read hands back no partial content.
    EXPECT_TRUE(r.bytes.empty());
}

TEST(DataFolderLock, OneHolderAtATimeAndFreeOnceReleased) {
    test::TempDir dir;
    auto first = DataFolderLock::Take(dir.path());
    ASSERT_EQ(first.outcome, DataFolderLock::Outcome::Held) << first.error;
    EXPECT_TRUE(DataFolderLock::HeldFor(dir.path()));
    EXPECT_TRUE(fs::exists(dir.path() / DataFolderLock::fileName));

    // flock locks belong to an open file, so a second take in this process conflicts too.
    auto second = DataFolderLock::Take(dir.path());
    EXPECT_EQ(second.outcome, DataFolderLock::Outcome::InUse);
    EXPECT_NE(second.error.find("in use"), std::string::npos) << second.error;
    EXPECT_NE(second.error.find(dir.path().string()), std::string::npos) << second.error;

    // Another process is refused while the lock is held.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child reports through its exit code, 0 meaning it was refused. _exit ends it at once, so
    // it neither carries on with the test nor runs destructors on its copies of dir and first,
    // which belong to the parent.
    if (pid == 0) _exit(DataFolderLock::Take(dir.path()).outcome == DataFolderLock::Outcome::InUse ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED is checked first because the exit code has no meaning if a signal ended the child.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Ownership sits in the lock member, so resetting it frees the folder while the rest of the
    // result lives on.
    first.lock.reset();
    EXPECT_FALSE(DataFolderLock::HeldFor(dir.path()));
    auto third = DataFolderLock::Take(dir.path());
    EXPECT_EQ(third.outcome, DataFolderLock::Outcome::Held) << third.error;
}

TEST(DataFolderLock, AFolderThatCannotBeMadeFailsWithItsName) {
    test::TempDir dir;
    // A plain file stands where a parent folder would be needed, so "file/data" cannot be created.
    // That must give Failed rather than InUse, with no lock.
    ASSERT_EQ(Files::WriteAtomic(dir.path() / "file", std::string_view("x")), "");
    auto a = DataFolderLock::Take(dir.path() / "file" / "data");
    EXPECT_EQ(a.outcome, DataFolderLock::Outcome::Failed);
    EXPECT_FALSE(a.lock);
    EXPECT_NE(a.error.find("file/data"), std::string::npos) << a.error;
}

}  // namespace
}  // namespace emberloft
