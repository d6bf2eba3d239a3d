/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and ties it to the lifetime
 * of the returned object. A process-wide list, guarded by a mutex, records the held folders so
 * that HeldFor can answer without touching the lock file.
 */
#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/store/Files.h"

namespace emberloft {
namespace {
std::mutex& M() {
    static std::mutex m;
    return m;
}
std::vector<std::filesystem::path>& Held() {
    static std::vector<std::filesystem::path> h;
    return h;
}
// Different spellings of one folder, such as a/../b and b, must compare equal in the held list; if
// resolving fails, the path is only tidied as text.
std::filesystem::path Normal(const std::filesystem::path& p) {
    std::error_code ec;
    auto n = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : n;
}
}  // namespace

DataFolderLock::Attempt DataFolderLock::Take(const std::filesystem::path& folder) {
    Attempt a;
    if (!Files::CreateDirectories(folder)) {
        a.error = "cannot create the data folder " + folder.string();
        return a;
    }
    std::filesystem::path file = folder / fileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder that already has the file can still be locked through it.
    if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        a.error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return a;
    }
    int rc;
    // A signal may interrupt the call, so it is repeated. A second Take in this process opens its
    // own description and also gets InUse.
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        a.outcome = e == EWOULDBLOCK ? Outcome::InUse : Outcome::Failed;
        a.error = e == EWOULDBLOCK ? "the data folder " + folder.string() + " is in use by another running game"
                                   : "cannot lock " + file.string() + ": " + std::strerror(e);
        return a;
    }
    a.outcome = Outcome::Held;
    a.lock.reset(new DataFolderLock(Normal(folder), fd));
    std::lock_guard g(M());
    Held().push_back(a.lock->folder_);
    return a;
}

bool DataFolderLock::HeldFor(const std::filesystem::path& folder) {
    auto n = Normal(folder);
    std::lock_guard g(M());
    return std::find(Held().begin(), Held().end(), n) != Held().end();
}

DataFolderLock::~DataFolderLock() {
    {
        // The entry goes before the descriptor closes, so HeldFor stops reporting the folder
        // before another process can lock it.
        std::lock_guard g(M());
        auto& h = Held();
        if (auto it = std::find(h.begin(), h.end(), folder_); it != h.end()) h.erase(it);
    }
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace emberloft
