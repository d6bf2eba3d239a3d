/*
 * Starts a background load of the game scene and releases it when the menu is dismissed: Click
 * only clears a flag, and a later Update acts on it, once.
 */
#include "ui/PlayButton.h"

#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/store/PreferenceStore.h"

namespace emberloft {

void PlayButton::Start() {
    Host* host = Host::Current();
    if (!host) return;
    load_ = host->LoadSceneInBackground(gameSceneName);
    if (!load_) Log::Warning(std::string("PlayButton: no scene named ") + gameSceneName);
    else load_->allowActivation = false;
}

void PlayButton::Click() { menu = false; }

void PlayButton::Update() {
    if (menu || released_ || !load_) return;
    released_ = true;
    load_->allowActivation = true;
    // Read once, at release: 0.95 switches nothing, while 0.4 is stored under levelLoadKey before
    // the loading scene is requested.
    const float progress = load_->progress();
    if (progress < 0.9f) {
        if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetFloat(levelLoadKey, progress);
        if (Host* host = Host::Current()) host->SwitchToScene(loadingSceneName);
    }
}

}  // namespace emberloft
