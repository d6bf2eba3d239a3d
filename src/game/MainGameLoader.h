#pragma once
// The loading scene's one job: when created, ask for "Game Scene" to be loaded in
// the background; the host switches to it once it has loaded. The fill bar and
// progress text are there for the scene's layout and are not driven.
#include <functional>
#include <string>

#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Image;
class Text;

class MainGameLoader : public Component {
public:
    static constexpr const char* gameSceneName = "Game Scene";

    /// The host's background scene load, set by whoever assembles the scenes.
    static std::function<void(const std::string& sceneName)>& LoadSceneAsync() { return Kept().loadSceneAsync; }

    ObjectRef<Image> fillBar;
    ObjectRef<Text> progressText;
    float startProgress = -1.0f;

protected:
    void Start() override;

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        std::function<void(const std::string& sceneName)> loadSceneAsync;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
