#pragma once
// A fresh headless host per test, with a throwaway data folder and preference store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"

namespace emberloft::test {

/// A temporary folder removed when it goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs n frames of the headless host.
    void Frames(int n);

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<PreferenceStore> prefs;
};

}  // namespace emberloft::test
