// The log file on a disk that fills up and frees again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <sstream>

#include "platform/core/FileFaults.h"
#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {
namespace fs = std::filesystem;

class LogFile : public ::testing::Test {
protected:
    void SetUp() override { Log::SetFile(file()); }
    void TearDown() override { Log::SetFile({}); }
    fs::path file() const { return dir.path() / "logs" / "game.log"; }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        std::istringstream in(Files::ReadText(file()).value_or(""));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    test::TempDir dir;
};

TEST_F(LogFile, PicksUpAgainAfterAFullDiskAndCountsWhatWasLost) {
    Log::Message("before");
    {
        FileFaults::Scoped full([](FileFaults::Step s, const fs::path&) { return s == FileFaults::Step::LogWrite ? ENOSPC : 0; });
        for (int i = 0; i < 3; ++i) Log::Error("while full " + std::to_string(i));
    }
    Log::Message("saved after space came back");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"before", "warning: Log: 3 lines could not be written to this file (disk full?)",
                                                 "saved after space came back"}));
}

TEST_F(LogFile, AFileRemovedUnderItIsMadeAgainAtTheNextFailure) {
    Log::Message("one");
    fs::remove(file());
    {
        FileFaults::Scoped once([n = 0](FileFaults::Step s, const fs::path&) mutable {
            return s == FileFaults::Step::LogWrite && n++ == 0 ? EIO : 0;
        });
        Log::Message("lost");
        Log::Message("two");
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"warning: Log: 1 lines could not be written to this file (disk full?)", "two"}));
}

// A disk that has room for part of a line: the file size limit makes write() stop short.
TEST_F(LogFile, ALineThatDoesNotFitIsNotLeftTorn) {
    Log::Message("first");
    const auto size = fs::file_size(file());
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit l = old;
    l.rlim_cur = size + 10;
    setrlimit(RLIMIT_FSIZE, &l);
    Log::Error(std::string(100, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    Log::Message("last");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "warning: Log: 1 lines could not be written to this file (disk full?)",
                                                 "last"}));
}

TEST(LogClip, CutsLongTextAndSaysHowMuch) {
    EXPECT_EQ(Log::Clip("short", 10), "short");
    EXPECT_EQ(Log::Clip(std::string(10, 'a'), 10), std::string(10, 'a'));
    EXPECT_EQ(Log::Clip(std::string(1000, 'a'), 10), std::string(10, 'a') + "... (990 more bytes)");
    EXPECT_EQ(Log::Clip("ab龙龙", 4), "ab... (6 more bytes)") << "a character is never cut in two";
}

}  // namespace
}  // namespace emberloft
