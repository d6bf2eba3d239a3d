#pragma once
// Facts about the screen the host shows, for the render, the UI and the game. The host
// writes them (at creation and at the start of every frame); everyone else only reads,
// so nothing below the host needs to know which host runs.
#include "platform/core/Math.h"

namespace emberloft {

struct Screen {
    /// Drawable size in pixels (1280 × 720 without a window).
    static inline Vector2 size{1280, 720};
    /// Whether the mouse is held by the game (looking around) rather than free for the UI.
    static inline bool pointerCaptured = false;

    static void Reset() {
        size = {1280, 720};
        pointerCaptured = false;
    }
};

}  // namespace emberloft
