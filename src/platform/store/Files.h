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

/// What tells one version of a file on disk from another without reading it: a rewrite
/// (a new file renamed over it) or an edit in place changes at least one of these.
struct Stamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
};
/// The stamp of a regular file; nothing when there is none (or it cannot be examined).
std::optional<Stamp> StampOf(const std::filesystem::path& path);

/// While one is alive on this thread, WriteAtomic leaves syncing the folder to it: each
/// folder written into is synced once, when the outermost batch ends. Every file is still
/// flushed before its rename, so each stays atomic (old or new after a crash); only which
/// of the batch's renames survive a crash before the end is left open.
class FolderSyncBatch {
public:
    FolderSyncBatch();
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;
    /// Notes a folder to sync at the end; false when no batch is open on this thread.
    static bool Defer(const std::filesystem::path& folder);

private:
    bool outermost_ = false;
    std::vector<std::filesystem::path> folders_;
};
}  // namespace emberloft::Files
