/*
 * Passes the game scene's name to the host's loader on start, or logs a warning without one.
 */
#include "game/MainGameLoader.h"

#include "platform/core/Log.h"

namespace emberloft {

void MainGameLoader::Start() {
    if (!LoadSceneAsync()) {
        Log::Warning("MainGameLoader: no scene loader to load \"" + std::string(gameSceneName) + "\" with");
        return;
    }
    LoadSceneAsync()(gameSceneName);
}

}  // namespace emberloft
