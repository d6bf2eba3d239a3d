#pragma once
// Scene-wide lighting and fog the renderer reads every frame, kept per host.
#include "platform/core/HostContext.h"
#include "platform/core/Math.h"

namespace emberloft {

struct RenderSettings {
    static bool& fog() { return Now().fog; }
    static Color& fogColor() { return Now().fogColor; }
    /// Linear fog starts here; it ends at the camera's far clip plane.
    static float& fogStartDistance() { return Now().fogStartDistance; }
    static Color& ambientLight() { return Now().ambientLight; }
    static float& ambientIntensity() { return Now().ambientIntensity; }

private:
    struct State {
        bool fog = true;
        Color fogColor{0.62f, 0.78f, 0.95f, 1};
        float fogStartDistance = 0.0f;
        Color ambientLight{0.45f, 0.45f, 0.5f, 1};
        float ambientIntensity = 1.0f;
    };
    static State& Now() { return HostContext::Current().Part<State>(); }
};

}  // namespace emberloft
