#pragma once
// Where the player hears from (usually on the main camera), and the master volume.
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"

namespace emberloft {

class AudioListener : public Component {
public:
    /// Master volume of all sound, 0..1 (the settings' sound switch sets 1 or 0).
    static float& volume() { return Now().volume; }

    ~AudioListener() override;
    /// The listener the device uses: the first enabled one, or nullptr.
    static AudioListener* Active();

protected:
    void OnSwitchedOn() override;
    void OnSwitchedOff() override;

private:
    void Remove();
    struct State {
        float volume = 1.0f;
        std::vector<AudioListener*> enabled;
    };
    static State& Now() { return HostContext::Current().Part<State>(); }
};

}  // namespace emberloft
