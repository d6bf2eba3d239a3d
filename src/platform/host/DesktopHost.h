#pragma once
// The desktop host: an SDL2 window with an OpenGL 3.3 core context, real frame
// times, sound through OpenAL, keyboard and mouse, gamepads and touch.
//
//  - vsync on by default; without it frames are capped (frameCap per second);
//  - resizable; F11 toggles fullscreen; F2 saves a screenshot to <data>/screenshots/;
//    F3 shows frame time, draw calls and what the renderer uploads;
//  - while playing the mouse is captured (relative mode): Escape releases it (and is
//    the back key), a click on the world captures it again; a click on the UI goes to
//    the UI; a control the game marks as freeing the pointer (Input::SetFreesPointer)
//    releases it too, and so does a newly shown interactive widget (decided in the
//    frame's UI layout step);
//  - pointer, wheel and typing events for the UI are queued and delivered once in the
//    frame's input step (UiEventQueue);
//  - closing the window quits through Host::RequestQuit, so the game's quit path saves;
//  - with screenshotPath set, a PNG of frame screenshotFrame (0: of the last frame, at
//    quit) is written there.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/FrameTimes.h"
#include "platform/host/Host.h"

namespace emberloft {

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    /// Frames per second when vsync is off or unavailable (0: uncapped).
    int frameCap = 120;
    std::string screenshotPath;
    /// Above 0: every frame advances the game by this many seconds whatever the clock
    /// says (timed runs that must show the same scene frame by frame).
    float fixedDt = 0;
    std::int64_t screenshotFrame = 0;
    std::string title = "Emberloft";
    /// Empty: <config>/bindings.ini.
    std::filesystem::path bindingsFile;
};

/// A desktop host, or nullptr when no display or no OpenGL 3.3 is available, so the
/// caller can fall back to the headless host or fail; whyNot (if given) gets the reason
/// as a phrase ("no display: ..."). SDL's invisible video drivers (offscreen, dummy)
/// count as no display unless SDL_VIDEODRIVER asks for them.
std::unique_ptr<Host> CreateDesktopHost(const DesktopOptions& options, std::string* whyNot = nullptr);

class GlRenderer;
class UiRenderer;

/// What the desktop host measured, for the F3 overlay and run reports.
struct DesktopStats {
    double secondsToFirstFrame = 0;  // from creation until the first frame was shown
    float lastFrameMs = 0;           // whole frame, rendering and waiting included
    float lastRenderMs = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
    std::int64_t bytesUploaded = 0;
    std::int64_t lastMeshUploadBytes = 0;
    FrameTimes renderTimes;  // every frame's render time (drawing and the swap), for reports
    FrameTimes wallTimes;    // every frame's whole time
};

class DesktopHost : public Host {
public:
    ~DesktopHost() override;
    bool IsHeadless() const override { return false; }
    Vector2 ScreenSize() const override;
    void SetKeepScreenOn(bool on) override;
    void SetFullscreen(bool on) override;
    bool fullscreen() const override;
    void SetVsync(bool on) override;
    bool vsync() const override;

    /// Lays out the UI, renders the scene now and returns the screen (RGBA, row 0 at the top).
    std::vector<std::uint8_t> CaptureFrame(int& width, int& height);
    /// Renders the scene now and writes it as PNG; returns an empty string or the error.
    std::string SaveScreenshot(const std::filesystem::path& path);
    bool mouseCaptured() const;
    void SetMouseCaptured(bool on);
    const DesktopStats& stats() const;
    GlRenderer& gl();
    UiRenderer& ui();

protected:
    float NextFrameDelta() override;
    void PollEvents() override;
    void LayOutUi() override;
    void RenderFrame() override;

private:
    struct Impl;
    friend std::unique_ptr<Host> CreateDesktopHost(const DesktopOptions&, std::string*);
    DesktopHost(std::unique_ptr<Impl> impl, std::unique_ptr<GlRenderer> renderer);
    void DrawOverlay();
    void OnQuit();
    /// Whether a key is bound to a control that frees the pointer.
    bool FreesPointer(int scancode) const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emberloft
