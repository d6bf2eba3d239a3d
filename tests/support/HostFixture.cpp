/*
 * Gives each test its own folder, random seed, host and preference store, and takes them down in
 * the reverse of their dependencies.
 */
#include "support/HostFixture.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/core/Time.h"

namespace emberloft::test {

TempDir::TempDir() {
    static std::atomic<int> n{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The process id separates test processes running side by side, and the counter separates
    // folders made within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("emberloft-test-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" + std::to_string(n++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, as an exception leaving a destructor
    // would end the process.
    std::filesystem::remove_all(path_, ec);
}

void HostTest::SetUp() {
    dir = std::make_unique<TempDir>();
    // Must come before the store is made, as AppFolders::Config() gives the path of its file.
    AppFolders::Configure(dir->path());
    Random::Seed(1234);
    host = std::make_unique<HeadlessHost>();
    prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
}

void HostTest::TearDown() {
    host.reset();
    prefs.reset();
    // Last, so the host and the store are gone before their folder is deleted.
    dir.reset();
}

void HostTest::Frames(int n) {
    for (int i = 0; i < n; ++i) host->RunFrame();
}

}  // namespace emberloft::test
