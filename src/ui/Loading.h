#pragma once
// The loading screen over the game scene while the world first streams in. The scene
// wires chunk streaming to it: streaming counts what it builds while Showing, and its
// loading-done event calls Hide() once the first walk of its table is built; the
// panel goes one second later.
// While it shows, "BUILDING WORLD" gains a dot every 0.6 s (none to three), and each
// return to no dots shows a sub-text not shown before.
#include <string>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;
class Text;

class Loading : public Component {
public:
    static constexpr float hideDelay = 1.0f;

    /// True while the screen shows; a new loading screen starts showing.
    static bool& Showing() { return Kept().showing; }
    /// The screen of the running scene; reads null once it is destroyed.
    static ObjectRef<Loading>& _Instance() { return Kept().instance; }

    ObjectRef<SceneObject> loadingPanel;
    ObjectRef<Text> LoadingText, LoadingSubText;
    float timeBetweenLoadingTextUpdate = 0.6f;
    float timeSinceLoadingTextUpdate = 0.0f;
    int loadingCycleCount = 0;
    /// The sub-texts not yet shown by the cycle.
    std::vector<std::string> loadingSubTextStrings = DefaultSubTexts();

    static std::vector<std::string> DefaultSubTexts();

    /// When the screen exists and is enabled: clears Showing and hides the panel 1 s later.
    static void Hide();

protected:
    void OnAdded() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        bool showing = true;
        ObjectRef<Loading> instance;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
