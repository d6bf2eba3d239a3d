#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/FileFaults.h"

namespace emberloft {
namespace {
struct LogState {
    std::vector<LogCapture*> captures;
    std::vector<LogTally*> tallies;
    // The log file is written with one write() per line on a descriptor of our own, so a
    // full disk costs whole lines (never leaves a torn one) and the log picks up again
    // once there is room.
    std::filesystem::path filePath;
    int fd = -1;
    std::size_t linesLost = 0;  // lines that did not reach the file since the last one that did
    LogLevel consoleLevel = LogLevel::Message;
    bool allOnConsole = false;
    std::vector<std::string> offConsole;
    std::FILE* console = nullptr;  // null: stderr
    std::array<std::size_t, 3> counts{};
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

// "2026-12-25T04:55:01.123Z": UTC, so lines of runs in different time zones still sort.
std::string Timestamp() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    std::tm utc{};
    ::gmtime_r(&tv.tv_sec, &utc);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(tv.tv_usec / 1000));
    return buf;
}

void OpenFile(LogState& s) {
    s.fd = ::open(s.filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Appends one whole line or nothing: a short write is cut back off the file.
bool AppendLine(LogState& s, const std::string& line) {
    if (s.fd < 0) OpenFile(s);
    if (s.fd < 0) return false;
    struct stat st {};
    const bool sized = ::fstat(s.fd, &st) == 0;
    ssize_t n;
    if (int e = FileFaults::Check(FileFaults::Step::LogWrite, s.filePath); e != 0) {
        errno = e;
        n = -1;
    } else {
        do n = ::write(s.fd, line.data(), line.size());
        while (n < 0 && errno == EINTR);
    }
    if (n == static_cast<ssize_t>(line.size())) return true;
    if (n > 0 && sized && ::ftruncate(s.fd, st.st_size) != 0) {
        // Cannot take the torn part back: end it so the next line starts on its own.
        (void)::write(s.fd, "\n", 1);
    }
    // The file may be gone or its disk replaced: the next line opens it afresh.
    ::close(s.fd);
    s.fd = -1;
    return false;
}

void File(LogState& s, LogLevel level, std::string_view text) {
    if (s.filePath.empty()) return;
    if (s.linesLost > 0) {
        std::string note = Timestamp() + " " + Prefix(LogLevel::Warning) + "Log: " + std::to_string(s.linesLost) +
                           " lines could not be written to this file (disk full?)\n";
        if (!AppendLine(s, note)) {
            ++s.linesLost;
            return;
        }
        s.linesLost = 0;
    }
    std::string line = Timestamp() + " " + Prefix(level);
    line.append(text);
    line += '\n';
    if (!AppendLine(s, line)) ++s.linesLost;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
    auto& s = State();
    s.counts[static_cast<std::size_t>(level)]++;
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    const auto l = static_cast<std::size_t>(level);
    for (LogTally* t : s.tallies) {
        ++t->counts_[l];
        if (text == t->text_) ++t->matching_[l];
    }
    if (level >= s.consoleLevel && std::find(s.offConsole.begin(), s.offConsole.end(), text) == s.offConsole.end())
        std::fprintf(s.console ? s.console : stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()),
                     text.data());
    File(s, level, text);
}
void Message(std::string_view text) { Write(LogLevel::Message, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

std::string Clip(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Never cut a UTF-8 character in two.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) + " more bytes)";
}

void SetFile(const std::filesystem::path& path) {
    auto& s = State();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.linesLost = 0;
    s.filePath = path;
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    OpenFile(s);
    if (s.fd < 0) Warning("Log: cannot open log file " + path.string() + ": " + std::strerror(errno));
}
void BeginRun(std::string_view what) {
    auto& s = State();
    if (s.filePath.empty()) return;
    std::string line = "---- " + Timestamp() + " ";
    line.append(what);
    line += " ----\n";
    if (!AppendLine(s, line)) ++s.linesLost;
}
void SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void QuietConsole() {
    if (!State().allOnConsole) State().consoleLevel = LogLevel::Warning;
}
void AllOnConsole(bool on) {
    State().allOnConsole = on;
    if (on) State().consoleLevel = LogLevel::Message;
}
void KeepOffConsole(std::vector<std::string> texts) { State().offConsole = std::move(texts); }
void SetConsoleStream(std::FILE* stream) { State().console = stream; }
std::size_t Count(LogLevel level) { return State().counts[static_cast<std::size_t>(level)]; }
}  // namespace Log

LogTally::LogTally(std::string text) : text_(std::move(text)) { State().tallies.push_back(this); }
LogTally::~LogTally() {
    auto& t = State().tallies;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}
std::size_t LogCapture::CountOf(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace emberloft
