/*
 * Holds one process-wide hook behind a mutex.
 */
#include "platform/core/FileFaults.h"

#include <mutex>

namespace emberloft::FileFaults {
namespace {
std::mutex& M() {
    static std::mutex m;
    return m;
}
Hook& Current() {
    static Hook h;
    return h;
}
}  // namespace

void SetHook(Hook hook) {
    std::lock_guard lock(M());
    Current() = std::move(hook);
}

int Check(Step step, const std::filesystem::path& path) {
    // The lock stays held while the hook runs, so a hook must not call SetHook or Check.
    std::lock_guard lock(M());
    return Current() ? Current()(step, path) : 0;
}

}  // namespace emberloft::FileFaults
