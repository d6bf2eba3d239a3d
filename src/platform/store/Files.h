#pragma once
// File helpers that never throw. Writes are atomic: a temporary file in the same
// folder, flushed to disk, renamed over the target, then the folder is synced, so a
// crash leaves either the old or the new file, never a half-written one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emberloft::Files {
using Bytes = std::vector<std::uint8_t>;

/// No file is read whole without a bound: the default limit is far above any file the
/// game writes and far below what would exhaust memory.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{64} << 20;

enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };
struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    Bytes bytes;        // when Ok
    std::string error;  // when not Ok: what went wrong, naming the file
};
/// Reads a regular file of at most maxBytes. Missing means no entry of that name at all;
/// anything else in the way (a folder, a dangling link, no permission, an I/O error) is
/// Unreadable, so callers can tell "nothing there" from "there but not readable".
ReadResult Read(const std::filesystem::path& path, std::size_t maxBytes = kDefaultReadLimit);
std::optional<Bytes> ReadBytes(const std::filesystem::path& path, std::size_t maxBytes = kDefaultReadLimit);
std::optional<std::string> ReadText(const std::filesystem::path& path, std::size_t maxBytes = kDefaultReadLimit);
/// Returns an empty string on success, else the error; no temporary file is left behind.
std::string WriteAtomic(const std::filesystem::path& path, const void* data, std::size_t size);
inline std::string WriteAtomic(const std::filesystem::path& path, const Bytes& b) {
    return WriteAtomic(path, b.data(), b.size());
}
inline std::string WriteAtomic(const std::filesystem::path& path, std::string_view s) {
    return WriteAtomic(path, s.data(), s.size());
}
bool Exists(const std::filesystem::path& path);
/// True when there is an entry of that name, even a dangling or looping link.
bool EntryExists(const std::filesystem::path& path);
/// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(const std::filesystem::path& path);
bool Remove(const std::filesystem::path& path);
/// Renames from over to; an empty string on success, else the error.
std::string Rename(const std::filesystem::path& from, const std::filesystem::path& to);
std::vector<std::filesystem::path> List(const std::filesystem::path& dir);
}  // namespace emberloft::Files
