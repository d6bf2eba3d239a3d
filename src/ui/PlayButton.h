#pragma once
// The title's play button. From the title's first frame the game scene is assembled in the
// background, held back from running; a click lets it run. When the game is not nearly
// assembled yet (below 0.9), the loading scene shows in the meantime.
#include <memory>

#include "platform/scene/Component.h"

namespace emberloft {

class SceneLoad;

class PlayButton : public Component {
public:
    static constexpr const char* levelLoadKey = "Level Load";
    static constexpr const char* gameSceneName = "Game Scene";
    static constexpr const char* loadingSceneName = "Loading";

    /// True while the title menu is up.
    bool menu = true;
    void Click();
    const std::shared_ptr<SceneLoad>& load() const { return load_; }

protected:
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<SceneLoad> load_;
    bool released_ = false;
};

}  // namespace emberloft
