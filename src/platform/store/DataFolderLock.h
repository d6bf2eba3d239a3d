#pragma once
// One running game per data folder. Two games on one folder would each save their own
// copy of the same chunks (the last writer wins) and sweep each other's in-flight
// temporary files. The lock is an advisory lock on a file in the folder, held for the
// whole run; the kernel drops it when the process ends, however it ends, so a crash
// never leaves a stale lock behind.
#include <filesystem>
#include <memory>
#include <string>

namespace emberloft {

class DataFolderLock {
public:
    static constexpr const char* fileName = "emberloft.lock";

    enum class Outcome { Held, InUse, Failed };
    struct Attempt {
        Outcome outcome = Outcome::Failed;
        std::unique_ptr<DataFolderLock> lock;  // when Held
        std::string error;                     // when not Held
    };
    /// Takes the lock of the folder (created if missing) without waiting.
    static Attempt Take(const std::filesystem::path& folder);
    /// True while this process holds the lock of that folder.
    static bool HeldFor(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    const std::filesystem::path& folder() const { return folder_; }

private:
    DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    std::filesystem::path folder_;
    int fd_ = -1;
};

}  // namespace emberloft
