#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

namespace emberloft {
namespace {
struct LogState {
    std::vector<LogCapture*> captures;
    std::ofstream file;
    LogLevel consoleLevel = LogLevel::Message;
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
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
    auto& s = State();
    s.counts[static_cast<int>(level)]++;
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    if (level >= s.consoleLevel)
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        s.file.flush();
    }
}
void Message(std::string_view text) { Write(LogLevel::Message, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetFile(const std::filesystem::path& path) {
    auto& s = State();
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    if (!s.file) Warning("Log: cannot open log file " + path.string());
}
void SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
std::size_t Count(LogLevel level) { return State().counts[static_cast<int>(level)]; }
}  // namespace Log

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
