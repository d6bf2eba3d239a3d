#pragma once
// A seam below the file layer: tests make single steps of reading and writing fail
// with an errno of their choice (a full disk, an I/O error) and see the order of the
// steps, without needing a real full or broken disk.
#include <filesystem>
#include <functional>

namespace emberloft::FileFaults {

enum class Step { OpenRead, Read, Create, Write, Flush, Close, Rename, SyncFolder, LogWrite };

/// Called before each step: 0 lets it run, any other value fails it with that errno.
using Hook = std::function<int(Step, const std::filesystem::path&)>;

/// Sets the hook (an empty one removes it).
void SetHook(Hook hook);
/// The errno the hook asks for this step; 0 when none is set.
int Check(Step step, const std::filesystem::path& path);

/// Sets a hook for its lifetime.
class Scoped {
public:
    explicit Scoped(Hook hook) { SetHook(std::move(hook)); }
    ~Scoped() { SetHook({}); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

}  // namespace emberloft::FileFaults
