#pragma once
// Scene-wide lighting and fog the renderer reads every frame, kept per host.
#include "platform/core/HostContext.h"
#include "platform/core/Math.h"

namespace emberloft {

struct RenderSettings {
    static bool& fog() { return Now().fog; }
    static Color& fogTint() { return Now().fogTint; }
    /// Linear fog starts here; it ends at the camera's far clip plane.
    static float& fogStart() { return Now().fogStart; }
    static Color& ambientTint() { return Now().ambientTint; }
    static float& ambientStrength() { return Now().ambientStrength; }

private:
    struct State {
        bool fog = true;
        Color fogTint{0.62f, 0.78f, 0.95f, 1};
        float fogStart = 0.0f;
        Color ambientTint{0.45f, 0.45f, 0.5f, 1};
        float ambientStrength = 1.0f;
    };
    static State& Now() { return HostContext::Current().Part<State>(); }
};

}  // namespace emberloft
