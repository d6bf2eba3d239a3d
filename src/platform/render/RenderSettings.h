#pragma once
// Scene-wide lighting and fog the renderer reads every frame.
#include "platform/core/Math.h"

namespace emberloft {

struct RenderSettings {
    static inline bool fog = true;
    static inline Color fogColor{0.62f, 0.78f, 0.95f, 1};
    /// Linear fog starts here; it ends at the camera's far clip plane.
    static inline float fogStartDistance = 0.0f;
    static inline Color ambientLight{0.45f, 0.45f, 0.5f, 1};
    static inline float ambientIntensity = 1.0f;
    static void Reset() {
        fog = true;
        fogColor = {0.62f, 0.78f, 0.95f, 1};
        fogStartDistance = 0.0f;
        ambientLight = {0.45f, 0.45f, 0.5f, 1};
        ambientIntensity = 1.0f;
    }
};

}  // namespace emberloft
