#pragma once
// Facts about the screen the host shows, for the render, the UI and the game. The host
// writes them (at creation and at the start of every frame); everyone else only reads,
// so nothing below the host needs to know which host runs. Kept per host.
#include "platform/core/HostContext.h"
#include "platform/core/Math.h"

namespace emberloft {

struct Screen {
    struct Facts {
        Vector2 size{1280, 720};
        bool pointerCaptured = false;
    };
    /// Drawable size in pixels (1280 × 720 without a window).
    static Vector2& size() { return HostContext::Current().Part<Facts>().size; }
    /// Whether the mouse is held by the game (looking around) rather than free for the UI.
    static bool& pointerCaptured() { return HostContext::Current().Part<Facts>().pointerCaptured; }
};

}  // namespace emberloft
