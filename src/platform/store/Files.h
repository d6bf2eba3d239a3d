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

std::optional<Bytes> ReadBytes(const std::filesystem::path& path);
std::optional<std::string> ReadText(const std::filesystem::path& path);
/// Returns an empty string on success, else the error; no temporary file is left behind.
std::string WriteAtomic(const std::filesystem::path& path, const void* data, std::size_t size);
inline std::string WriteAtomic(const std::filesystem::path& path, const Bytes& b) {
    return WriteAtomic(path, b.data(), b.size());
}
inline std::string WriteAtomic(const std::filesystem::path& path, std::string_view s) {
    return WriteAtomic(path, s.data(), s.size());
}
bool Exists(const std::filesystem::path& path);
/// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(const std::filesystem::path& path);
bool Remove(const std::filesystem::path& path);
std::vector<std::filesystem::path> List(const std::filesystem::path& dir);
}  // namespace emberloft::Files
