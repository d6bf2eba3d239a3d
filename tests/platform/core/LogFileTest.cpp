// The log file (every line with its time and level, runs separated, a disk that fills up
// and frees again) and the terminal (levels, the lines kept off it).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sstream>

#include "platform/core/FileFaults.h"
#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {
namespace fs = std::filesystem;

// Whether text starts with a UTC time stamp "YYYY-MM-DDThh:mm:ss.mmmZ" (shape only).
// Written out by hand: g++ 12 warns inside <regex> at -O1 with sanitizers.
bool StartsWithStamp(std::string_view text) {
    // Each 'd' stands for any digit and every other character for itself, which works because a
    // stamp holds no letter d. Ranges are not checked: month 99 would pass.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    // Keeps text[i] in bounds below. Longer text is fine, as only its beginning is compared.
    if (text.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    return true;
}
// Must equal the length of the shape in StartsWithStamp; the tests cut lines at this offset.
constexpr std::size_t kStampLength = 24;

// Points the process-wide log at a file in a temporary directory of its own for each test.
// TearDown detaches the log before the directory member is destroyed.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override { Log::SetFile(file()); }
    void TearDown() override { Log::SetFile({}); }
    fs::path file() const { return dir.path() / "logs" / "game.log"; }
    // The file's lines without their timestamps; a line without a well-formed one fails.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        // A missing file reads as empty text, so it gives no lines rather than an error.
        std::istringstream in(Files::ReadText(file()).value_or(""));
        for (std::string l; std::getline(in, l);) {
            // A run separator carries its stamp after the dashes, so it is kept whole for the test
            // to take apart.
            if (l.rfind("---- ", 0) == 0) {
                out.push_back(l);
            } else if (StartsWithStamp(l) && l.size() > kStampLength && l[kStampLength] == ' ') {
                // Drops the stamp and the space after it, leaving the level prefix, if any, and
                // the text.
                out.push_back(l.substr(kStampLength + 1));
            } else {
                ADD_FAILURE() << "log line without a timestamp: " << l;
                // The failure above does not end the test, and keeping the line lets the caller's
                // comparison show where it stood.
                out.push_back(l);
            }
        }
        return out;
    }
    test::TempDir dir;
};

TEST_F(LogFile, PicksUpAgainAfterAFullDiskAndCountsWhatWasLost) {
    Log::Message("before");
    {
        // The hook returns an errno value to make a step fail and 0 to let it pass. Only log
        // writes fail here, and only until the end of this block.
        FileFaults::Scoped full([](FileFaults::Step s, const fs::path&) { return s == FileFaults::Step::LogWrite ? ENOSPC : 0; });
        for (int i = 0; i < 3; ++i) Log::Error("while full " + std::to_string(i));
    }
    Log::Message("saved after space came back");
    // The count comes as a warning ahead of the first line that can be written again, so the gap
    // shows at the place where it happened.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"before", "warning: Log: 3 lines could not be written to this file (disk full?)",
                                                 "saved after space came back"}));
}

TEST_F(LogFile, AFileRemovedUnderItIsMadeAgainAtTheNextFailure) {
    Log::Message("one");
    fs::remove(file());
    {
        // The counter lives in the lambda, hence mutable: the first log write fails and the later
        // ones go through.
        FileFaults::Scoped once([n = 0](FileFaults::Step s, const fs::path&) mutable {
            return s == FileFaults::Step::LogWrite && n++ == 0 ? EIO : 0;
        });
        Log::Message("lost");
        Log::Message("two");
    }
    // "one" went with the removed file. The failed write makes the log create the file anew, so it
    // starts with the count of lost lines.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"warning: Log: 1 lines could not be written to this file (disk full?)", "two"}));
}

// A disk that has room for part of a line: the file size limit makes write() stop short.
TEST_F(LogFile, ALineThatDoesNotFitIsNotLeftTorn) {
    Log::Message("first");
    const auto size = fs::file_size(file());
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // write() report an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit l = old;
    // Leaves room for 10 bytes, while the line needs 133: stamp 24, space 1, "error: " 7, text 100
    // and newline 1. Only the soft limit is lowered, so it can be raised again below.
    l.rlim_cur = size + 10;
    setrlimit(RLIMIT_FSIZE, &l);
    Log::Error(std::string(100, 'x'));
    // The limit covers the whole process, so it must be lifted before "last" is logged.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    Log::Message("last");
    // A leftover piece of the long line would show up here as an extra line or spoil the one after
    // it.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "warning: Log: 1 lines could not be written to this file (disk full?)",
                                                 "last"}));
}

TEST_F(LogFile, RunsAreSeparatedByALineWithTheirStartTime) {
    Log::Message("first run");
    Log::BeginRun("emberloft started");
    Log::Message("second run");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "first run");
    const std::string_view separator = lines[1];
    // The expected form is "---- ", the 24-character stamp, then the title and closing dashes, so
    // the title part starts at offset 29.
    EXPECT_TRUE(separator.rfind("---- ", 0) == 0 && StartsWithStamp(separator.substr(5)) &&
                separator.substr(5 + kStampLength) == " emberloft started ----")
        << lines[1];
    EXPECT_EQ(lines[2], "second run");
}

// Every line reaches the file at its level; the terminal shows what passes its level
// and is not one of the texts kept off it.
class LogTerminal : public LogFile {
protected:
    void SetUp() override {
        LogFile::SetUp();
        // A temporary file takes the terminal's place so that the test can read back what was
        // printed.
        console = std::tmpfile();
        Log::SetConsoleStream(console);
    }
    void TearDown() override {
        // The log's settings outlive the test, so each is put back. The stream is detached before
        // it is closed.
        Log::SetConsoleStream(nullptr);
        Log::KeepOffConsole({});
        Log::AllOnConsole(false);
        Log::SetConsoleLevel(LogLevel::Warning);
        if (console) std::fclose(console);
        LogFile::TearDown();
    }
    std::vector<std::string> Terminal() const {
        // A stream that was just written to must be flushed or repositioned before it is read.
        // Rewinding also means that each call returns everything printed so far, not just what is
        // new.
        std::fflush(console);
        std::rewind(console);
        std::vector<std::string> out;
        // A line longer than 511 bytes would come back as several entries.
        char buf[512];
        while (std::fgets(buf, sizeof buf, console)) {
            std::string l(buf);
            if (!l.empty() && l.back() == '\n') l.pop_back();
            out.push_back(l);
        }
        return out;
    }
    std::FILE* console = nullptr;
};

TEST_F(LogTerminal, LevelsReachTheFileAlwaysAndTheTerminalByItsSettings) {
    struct Case {
        const char* name;
        LogLevel consoleLevel;
        std::vector<std::string> offConsole;
        std::vector<std::string> terminal;
    };
    const std::vector<std::string> everyLine = {"loaded 9 chunks", "warning: PreferenceStore: cannot write",
                                                "error: Serialization: a.bin is damaged", "error: save game"};
    // The texts kept off the terminal are compared without the level prefix: "save game" hides the
    // line printed as "error: save game", but "save" does not.
    const Case cases[] = {
        {"a player's terminal", LogLevel::Warning, {"save game"},
         {"warning: PreferenceStore: cannot write", "error: Serialization: a.bin is damaged"}},
        {"errors only", LogLevel::Error, {"save game"}, {"error: Serialization: a.bin is damaged"}},
        {"verbose", LogLevel::Message, {}, everyLine},
        {"a kept-off text must match whole", LogLevel::Warning, {"save"},
         {"warning: PreferenceStore: cannot write", "error: Serialization: a.bin is damaged", "error: save game"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Detaching the log, deleting the file and attaching again gives each case an empty file,
        // so Lines() returns this case's four lines only.
        Log::SetFile({});
        fs::remove(file());
        Log::SetFile(file());
        std::fclose(console);
        // A new stream for each case, since Terminal() reads from the very beginning.
        console = std::tmpfile();
        ASSERT_NE(console, nullptr);
        Log::SetConsoleStream(console);
        Log::SetConsoleLevel(c.consoleLevel);
        Log::KeepOffConsole(c.offConsole);
        LogCapture capture;
        Log::Message("loaded 9 chunks");
        Log::Warning("PreferenceStore: cannot write");
        Log::Error("Serialization: a.bin is damaged");
        Log::Error("save game");
        EXPECT_EQ(Lines(), everyLine) << "the file keeps every line at its level";
        EXPECT_EQ(Terminal(), c.terminal);
        EXPECT_EQ(capture.Lines().size(), 4u) << "captures see every line";
    }
}

// A part of the game that quiets its chatter (the advert layer) must not undo --verbose.
TEST_F(LogTerminal, QuietingTheTerminalGivesWayToEveryLineAsked) {
    Log::SetConsoleLevel(LogLevel::Message);
    Log::QuietConsole();
    Log::Message("chatter");
    EXPECT_TRUE(Terminal().empty()) << "quieted: messages stay off the terminal";
    Log::AllOnConsole();
    // The same call that hid "chatter" has no effect once every line was asked for.
    Log::QuietConsole();
    Log::Message("asked for");
    EXPECT_EQ(Terminal(), std::vector<std::string>{"asked for"});
}

TEST(LogTally, CountsLevelsAndOneExactTextWithoutKeepingLines) {
    LogTally tally("save game");
    Log::Error("save game");
    // Counts as an error but not as a match, since the text must be equal. That makes three
    // errors, two of them matching.
    Log::Error("save game failed");
    Log::Message("save game");
    Log::Warning("something");
    Log::Error("save game");
    EXPECT_EQ(tally.CountOf(LogLevel::Error), 3u);
    EXPECT_EQ(tally.Matching(LogLevel::Error), 2u);
    // Matches are kept apart by level: the same text logged as a message does not add to the error
    // matches.
    EXPECT_EQ(tally.Matching(LogLevel::Message), 1u);
    EXPECT_EQ(tally.CountOf(LogLevel::Warning), 1u);
    EXPECT_EQ(tally.Matching(LogLevel::Warning), 0u);
}

TEST(LogClip, CutsLongTextAndSaysHowMuch) {
    EXPECT_EQ(Log::Clip("short", 10), "short");
    EXPECT_EQ(Log::Clip(std::string(10, 'a'), 10), std::string(10, 'a'));
    // The limit covers the kept text only; the note is added on top. 1000 - 10 leaves 990 bytes.
    EXPECT_EQ(Log::Clip(std::string(1000, 'a'), 10), std::string(10, 'a') + "... (990 more bytes)");
    // Each 龙 takes three bytes in UTF-8, so the text has 8. Byte 4 falls inside the first one, the
    // cut moves back to 2, and 6 bytes remain.
    EXPECT_EQ(Log::Clip("ab龙龙", 4), "ab... (6 more bytes)") << "a character is never cut in two";
}

}  // namespace
}  // namespace emberloft
