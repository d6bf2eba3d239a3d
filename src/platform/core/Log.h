#pragma once
// The host's text log: three levels, to the terminal and to a log file, with a capture
// that tests (and the headless report) can read. The file keeps every line with its time
// and level; the terminal shows what passes its level and is not kept off it.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace emberloft {

enum class LogLevel { Message, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Message(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

/// Text from outside (a file's line, a key) cut to maxBytes, with a note of how much was cut.
std::string Clip(std::string_view text, std::size_t maxBytes = 200);

/// Also append every line to this file (opened in append mode); empty path closes it.
/// Lines are written whole or not at all; after a failure (a full disk) the file is
/// reopened at the next line, which is preceded by a count of the lines lost.
void SetFile(const std::filesystem::path& path);
/// Writes the line that separates one run from the next in the file (with the time).
void BeginRun(std::string_view what);
/// Lines below this level are not echoed to the terminal (they are still captured and filed).
void SetConsoleLevel(LogLevel level);
/// Quiets the terminal to warnings and errors, unless the player asked to see every line
/// (AllOnConsole): parts of the game that quiet their chatter call this.
void QuietConsole();
/// Every line on the terminal for the rest of the run (--verbose); QuietConsole gives way.
/// AllOnConsole(false) lifts it again (tests).
void AllOnConsole(bool on = true);
/// Lines whose whole text is one of these stay off the terminal (filed and captured as
/// any other): the game's own diagnostics that a player can do nothing about.
void KeepOffConsole(std::vector<std::string> texts);
/// Where terminal lines go (stderr by default; tests read a file of their own).
void SetConsoleStream(std::FILE* stream);
/// Counts of lines written since start (all levels), for reports.
std::size_t Count(LogLevel level);
}  // namespace Log

class LogTally;

/// Collects every log line written while it lives (nestable).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    std::size_t CountOf(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

/// Counts the log lines written while it lives, by level, and those of one exact text
/// among them, keeping no lines: for a whole session's report in fixed memory.
class LogTally {
public:
    explicit LogTally(std::string text);
    ~LogTally();
    LogTally(const LogTally&) = delete;
    LogTally& operator=(const LogTally&) = delete;

    std::size_t CountOf(LogLevel level) const { return counts_[static_cast<std::size_t>(level)]; }
    /// Lines of this level whose whole text is the tally's text.
    std::size_t Matching(LogLevel level) const { return matching_[static_cast<std::size_t>(level)]; }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::string text_;
    std::size_t counts_[3] = {};
    std::size_t matching_[3] = {};
};

}  // namespace emberloft
