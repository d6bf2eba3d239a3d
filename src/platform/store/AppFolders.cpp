/*
 * Resolves the data, config and cache folders once into shared static state and hands out
 * references to it. The getters configure from the environment on first use, so an explicit
 * override should be passed to Configure before them.
 */
#include "platform/store/AppFolders.h"

#include <cstdlib>

namespace emberloft::AppFolders {
namespace {
struct Folders {
    std::filesystem::path data, config, cache;
    bool configured = false;
};
Folders& F() {
    static Folders f;
    return f;
}
std::filesystem::path Xdg(const char* var, const char* fallbackUnderHome) {
    // An unset, empty or relative value is ignored in favour of the home folder, or the temporary
    // folder without HOME.
    if (const char* v = std::getenv(var); v && *v && v[0] == '/') return std::filesystem::path(v) / "emberloft";
    const char* home = std::getenv("HOME");
    std::filesystem::path base = (home && *home) ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / fallbackUnderHome / "emberloft";
}
}  // namespace

void Configure(const std::filesystem::path& dataDirOverride) {
    auto& f = F();
    std::filesystem::path dir = dataDirOverride;
    // The argument wins; the variable is consulted only when it is empty.
    if (dir.empty())
        if (const char* env = std::getenv("EMBERLOFT_DATA_DIR"); env && *env) dir = env;
    if (!dir.empty()) {
        std::error_code ec;
        // An absolute path keeps the folders in place if the working directory changes later.
        auto abs = std::filesystem::absolute(dir, ec);
        if (!ec) dir = abs;
        f.data = dir;
        f.config = dir / "config";
        f.cache = dir / "cache";
    } else {
        f.data = Xdg("XDG_DATA_HOME", ".local/share");
        f.config = Xdg("XDG_CONFIG_HOME", ".config");
        f.cache = Xdg("XDG_CACHE_HOME", ".cache");
    }
    f.configured = true;
}

const std::filesystem::path& Data() {
    if (!F().configured) Configure();
    return F().data;
}
const std::filesystem::path& Config() {
    if (!F().configured) Configure();
    return F().config;
}
const std::filesystem::path& Cache() {
    if (!F().configured) Configure();
    return F().cache;
}
}  // namespace emberloft::AppFolders
