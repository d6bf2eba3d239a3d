/*
 * Reads whole files under a size limit, replaces files atomically and wraps common folder
 * operations, reporting failure through return values. Writes go to a temporary file that is
 * flushed and then renamed over the target, after which the folder is synced, at once or when the
 * thread's outermost batch ends. Many of the system calls first ask the fault seam, which can make
 * a step fail with a chosen errno and so drive the same error paths as a real failure.
 */
#include "platform/store/Files.h"

#include "platform/core/FileFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace emberloft::Files {

namespace {
// Reads errno, so callers build the message before close or unlink can change it.
std::string Errno(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}
// The seam's fault for a step, set as errno; true when the step is to fail.
bool Faulted(FileFaults::Step step, const std::filesystem::path& p) {
    int e = FileFaults::Check(step, p);
    if (e == 0) return false;
    errno = e;
    return true;
}
void SyncFolder(const std::filesystem::path& dir) {
    // A bare file name has an empty parent path, which means the working directory. Failure here
    // is not reported.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (!Faulted(FileFaults::Step::SyncFolder, dir)) ::fsync(dfd);
        ::close(dfd);
    }
}
// The batch open on this thread (each host runs on one thread).
thread_local FolderSyncBatch* openBatch = nullptr;
}  // namespace

ReadResult Read(const std::filesystem::path& path, std::size_t maxBytes) {
    ReadResult r;
    // Looks at the entry itself, so a dangling symbolic link is not taken for a missing file: it
    // goes on to fail at open as Unreadable.
    if (!EntryExists(path)) {
        r.error = "no file " + path.string();
        return r;
    }
    r.status = ReadStatus::Unreadable;
    // O_NONBLOCK keeps the open from hanging on a named pipe with no writer; the regular-file
    // check below then rejects it.
    int fd = Faulted(FileFaults::Step::OpenRead, path) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.error = Errno("cannot open", path);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A folder or a device opens too; neither is a file of ours.
        r.error = "not a regular file: " + path.string();
        ::close(fd);
        return r;
    }
    // A file of exactly maxBytes is still accepted. The check comes before the buffer is
    // allocated.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        r.status = ReadStatus::TooLarge;
        r.error = path.string() + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                  std::to_string(maxBytes) + " allowed";
        ::close(fd);
        return r;
    }
    r.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < r.bytes.size()) {
        // One read may return less than asked: for 10 bytes it may give 6, and the next call then
        // asks for 4 at offset 6.
        ssize_t n = Faulted(FileFaults::Step::Read, path) ? -1 : ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = Errno("cannot read", path);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;  // shrank while read: what is there is what we have
        got += static_cast<std::size_t>(n);
    }
    r.bytes.resize(got);
    ::close(fd);
    r.status = ReadStatus::Ok;
    r.error.clear();
    return r;
}

std::optional<Bytes> ReadBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    auto r = Read(path, maxBytes);
    if (r.status != ReadStatus::Ok) return std::nullopt;
    // The explicit move is needed because a member of a local is not moved implicitly on return.
    return std::move(r.bytes);
}

std::optional<std::string> ReadText(const std::filesystem::path& path, std::size_t maxBytes) {
    auto b = ReadBytes(path, maxBytes);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

// Returns an empty string on success, otherwise the error. Until the rename the old file stays
// untouched, and the failure paths after creation remove the temporary file.
std::string WriteAtomic(const std::filesystem::path& path, const void* data, std::size_t size) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = path.parent_path();
    if (!dir.empty() && !CreateDirectories(dir)) return "cannot create folder " + dir.string();
    std::filesystem::path tmp = path;
    // The temporary file sits beside the target because rename cannot cross file systems. Process
    // id and counter keep names apart between processes and threads: a.dat may become
    // a.dat.tmp412-0.
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    using FileFaults::Step;
    int fd = Faulted(Step::Create, tmp) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Errno("cannot create", tmp);
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        ssize_t n = Faulted(Step::Write, tmp) ? -1 : ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string err = Errno("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return err;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The content must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (Faulted(Step::Flush, tmp) || ::fsync(fd) != 0) {
        std::string err = Errno("cannot flush", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return err;
    }
    const bool closeFault = Faulted(Step::Close, tmp);
    // The real close comes first in the test, so the descriptor is released even when a fault is
    // injected.
    if (::close(fd) != 0 || closeFault) {
        std::string err = Errno("cannot close", tmp);
        ::unlink(tmp.c_str());
        return err;
    }
    if (Faulted(Step::Rename, path) || ::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = Errno("cannot replace", path);
        ::unlink(tmp.c_str());
        return err;
    }
    // Make the rename itself durable, now or at the end of the batch.
    if (!FolderSyncBatch::Defer(dir)) SyncFolder(dir);
    return {};
}

std::optional<Stamp> StampOf(const std::filesystem::path& path) {
    struct stat st {};
    // stat follows symbolic links, so the stamp describes the target file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Stamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

FolderSyncBatch::FolderSyncBatch() {
    // A nested batch leaves openBatch alone, so its folders collect in the outermost one and its
    // own destructor syncs nothing.
    if (!openBatch) {
        openBatch = this;
        outermost_ = true;
    }
}

FolderSyncBatch::~FolderSyncBatch() {
    if (!outermost_) return;
    openBatch = nullptr;
    for (const auto& folder : folders_) SyncFolder(folder);
}

// Returns false when no batch is open on this thread; the caller must then sync the folder itself.
bool FolderSyncBatch::Defer(const std::filesystem::path& folder) {
    if (!openBatch) return false;
    auto& list = openBatch->folders_;
    // A batch writes into a handful of folders: a scan beats a set.
    if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
    return true;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool EntryExists(const std::filesystem::path& path) {
    std::error_code ec;
    auto st = std::filesystem::symlink_status(path, ec);
    return !ec && st.type() != std::filesystem::file_type::not_found;
}

bool CreateDirectories(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // whether a folder is there afterwards.
    return std::filesystem::is_directory(path, ec);
}

bool Remove(const std::filesystem::path& path) {
    std::error_code ec;
    // False also when there was nothing to remove.
    return std::filesystem::remove(path, ec);
}

std::string Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (Faulted(FileFaults::Step::Rename, to) || ::rename(from.c_str(), to.c_str()) != 0)
        return Errno("cannot rename " + from.string() + " to", to);
    return {};
}

std::vector<std::filesystem::path> List(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and an error midway ends the loop with
    // the entries found so far. The order is unspecified.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        out.push_back(it->path());
    return out;
}

}  // namespace emberloft::Files
