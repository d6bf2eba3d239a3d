#pragma once
// What the desktop host's parts share: the window, the GL and UI contexts, the input
// sources the events feed, the mouse capture and the measurements. Private to
// src/platform/host/Desktop*.cpp.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/host/DesktopHost.h"
#include "platform/render/StereoRig.h"

struct ImGuiContext;

namespace emberloft {

class DesktopInput;
class GamepadInput;
class TouchControls;

using DesktopClock = std::chrono::steady_clock;

struct DesktopHost::Impl {
    DesktopOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiContext* imgui = nullptr;
    bool vsync = false;
    std::unique_ptr<UiRenderer> ui;
    DesktopInput* keys = nullptr;
    GamepadInput* pad = nullptr;
    TouchControls* touch = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::map<SDL_FingerID, bool> uiFingers;  // fingers pressing the UI (true) or the touch controls
    int fingersDown = 0;

    DesktopClock::time_point created = DesktopClock::now();
    DesktopClock::time_point lastFrame{};
    bool firstFrameShown = false;
    float lastDt = 1.0f / 60.0f;
    DesktopStats stats;

    bool captured = false;
    Vector2 drawnScreen{1280, 720};  // the size the UI was laid out for
    bool stereo = false;             // the headset view: the pointer goes through its lens
    int selectablesAtCapture = 0;
    int selectablesVisible = 0;
    bool hasFocus = true;
    bool overlay = false;
    bool screenshotRequested = false;  // F2
    bool screenshotWritten = false;    // the --screenshot one
    std::string notice;                // on screen for a moment: where an F2 picture went
    DesktopClock::time_point noticeUntil{};

    Vector2 Drawable() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
    }
    /// Window coordinates (what SDL reports for the mouse) to drawable pixels.
    Vector2 ToPixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        Vector2 d = Drawable();
        const Vector2 p(x * d.x / static_cast<float>(std::max(1, ww)), y * d.y / static_cast<float>(std::max(1, wh)));
        return stereo ? StereoLens{}.FlatPoint(p, d) : p;
    }
    /// Drawable pixels back to window points.
    Vector2 ToWindowPoints(const Vector2& p) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        Vector2 d = Drawable();
        return {p.x * static_cast<float>(ww) / std::max(1.0f, d.x), p.y * static_cast<float>(wh) / std::max(1.0f, d.y)};
    }
};

/// A warning with SDL's own reason appended.
void LogSdl(const std::string& what);

}  // namespace emberloft
