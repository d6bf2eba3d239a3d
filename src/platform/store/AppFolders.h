#pragma once
// Where the game keeps its files (XDG): data $XDG_DATA_HOME/emberloft (saves, log),
// config $XDG_CONFIG_HOME/emberloft (the preference database, bindings),
// cache $XDG_CACHE_HOME/emberloft. --data-dir DIR or EMBERLOFT_DATA_DIR puts all
// three under DIR (DIR, DIR/config, DIR/cache).
#include <filesystem>

namespace emberloft::AppFolders {
/// Resolves the folders from the environment, or from an explicit override (empty: none).
void Configure(const std::filesystem::path& dataDirOverride = {});
const std::filesystem::path& Data();
const std::filesystem::path& Config();
const std::filesystem::path& Cache();
}  // namespace emberloft::AppFolders
