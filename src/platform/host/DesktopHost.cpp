// The desktop host: window and GL context (factory, teardown), frame timing, the UI
// layout step and mouse capture, rendering and screenshots. Events are in
// DesktopEvents.cpp, the ImGui frame and the F3 overlay in DesktopOverlay.cpp.
#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/host/DesktopHostImpl.h"
#include "platform/input/DesktopBindings.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/GamepadInput.h"
#include "platform/input/TouchControls.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/Resources.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PngCodec.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/gl/UiRenderer.h"

namespace emberloft {

using Clock = DesktopClock;

// SDL_GetError holds the latest error, so call this right after the failing call, before another
// SDL call replaces it.
void LogSdl(const std::string& what) { Log::Warning("DesktopHost: " + what + " (SDL: " + SDL_GetError() + ")"); }

// ---------------------------------------------------------------------------- window and context

namespace {
// The icon the tools painted, beside the assets; a window without it is still a window.
void SetWindowIcon(SDL_Window* window) {
    PngCodec::Pixels icon = PngCodec::Load(Resources::AssetsDir() / "icon.png");
    if (icon.width <= 0 || icon.rgba.empty()) {
        Log::Message("DesktopHost: no window icon in " + Resources::AssetsDir().string());
        return;
    }
    // The surface borrows icon.rgba instead of copying it, so the pixels must outlive it. A row
    // takes 4 bytes per pixel: 64 wide gives a pitch of 256.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}
}  // namespace

// Builds the host in the order its parts depend on: video, window, GL context, ImGui, then the
// renderer, whose shaders need the context. A required step that fails puts its reason into
// whyNot, if given, and returns null, so the caller can go on without a window. The DesktopHost
// takes over the window and context through impl when it is constructed.
std::unique_ptr<Host> CreateDesktopHost(const DesktopOptions& options, std::string* whyNot) {
    auto say = [&](const std::string& why) {
        if (whyNot) *whyNot = why;
    };
    const char* env = std::getenv("SDL_VIDEODRIVER");
    const std::string askedDriver = env ? env : "";
    // A variable set to an empty string counts as unset.
    auto set = [](const char* name) { return name && *name; };
    // Without a display SDL would try Wayland (which complains about XDG_RUNTIME_DIR)
    // and then open an invisible window: say so instead.
    if (askedDriver.empty() && !set(std::getenv("DISPLAY")) && !set(std::getenv("WAYLAND_DISPLAY"))) {
        say("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        Log::Message("DesktopHost: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return nullptr;
    }
    // Text input: the system's input method shows its own candidate list (Chinese), and
    // a long composition arrives whole rather than cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        // Some machines have a display but no controller support: try without it.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            say(std::string("no display could be opened (SDL: ") + SDL_GetError() + ")");
            LogSdl("no display available");
            return nullptr;
        }
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // These drivers show nothing, so they count as no display unless SDL_VIDEODRIVER named that
    // very one.
    if ((driver == "offscreen" || driver == "dummy") && driver != askedDriver) {
        say("no display could be opened (only SDL's invisible \"" + driver + "\" video driver started)");
        Log::Message("DesktopHost: only SDL's invisible \"" + driver + "\" video driver started");
        SDL_Quit();
        return nullptr;
    }
    auto impl = std::make_unique<DesktopHost::Impl>();
    impl->options = options;
    // The GL attributes apply to windows created afterwards, so they come before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(160, options.width), std::max(120, options.height), flags);
    auto fail = [&](const std::string& why) -> std::unique_ptr<Host> {
        // The reason is recorded first, as the teardown calls below may replace SDL's error text.
        say(why + " (SDL: " + SDL_GetError() + ")");
        LogSdl(why);
        if (impl->imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui::DestroyContext(impl->imgui);
        }
        if (impl->context) SDL_GL_DeleteContext(impl->context);
        if (impl->window) SDL_DestroyWindow(impl->window);
        SDL_Quit();
        return nullptr;
    };
    if (!impl->window) return fail("cannot open a window");
    SetWindowIcon(impl->window);
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) return fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // epoxy reports major times 10 plus minor, so 33 is 3.3 and 41 is 4.1.
    if (epoxy_gl_version() < 33) return fail("OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3");
    // Adaptive vsync first, then plain vsync; without either the frame cap paces frames.
    impl->vsync = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!impl->vsync) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    impl->imgui = ImGui::CreateContext();
    // No file names, so ImGui writes neither its settings nor its log into the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) return fail("the UI drawing could not start");

    auto gl = std::make_unique<GlRenderer>();
    if (!gl->ok()) return fail("the renderer's shaders did not build");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Message(std::string("DesktopHost: OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?") +
                 (impl->vsync ? ", vsync" : ", frame cap " + std::to_string(options.frameCap)));
    return std::unique_ptr<Host>(new DesktopHost(std::move(impl), std::move(gl)));
}

// Takes over a window and context that are already current. The base class gets the audio device
// and renderer; the body then loads the font, sets up the input sources and hooks the overlay and
// the quit handler. If OpenAL does not open, the null device stands in, so a machine without sound
// still gets a host.
DesktopHost::DesktopHost(std::unique_ptr<Impl> impl, std::unique_ptr<GlRenderer> renderer)
    : Host([] {
          auto a = AudioDevice::CreateOpenAL();
          return a ? std::move(a) : AudioDevice::CreateNull();
      }(),
           std::move(renderer)),
      impl_(std::move(impl)) {
    Impl& m = *impl_;
    m.ui = std::make_unique<UiRenderer>(gl());
    m.ui->LoadFont(UiRenderer::DefaultFontPath());

    // An explicit bindingsFile wins over bindings.ini in the config folder.
    std::filesystem::path bindingsFile =
        m.options.bindingsFile.empty() ? AppFolders::Config() / "bindings.ini" : m.options.bindingsFile;
    DesktopBindings bindings = DesktopBindings::LoadOrCreate(bindingsFile);
    DesktopBindings::Active() = bindings;
    auto keys = std::make_unique<DesktopInput>(bindings);
    auto pad = std::make_unique<GamepadInput>(bindings);
    auto touch = std::make_unique<TouchControls>();
    // Impl keeps plain pointers for the event code while input_ owns the sources after AddSource,
    // so these must not be used once input_ is gone.
    m.keys = keys.get();
    m.pad = pad.get();
    m.touch = touch.get();
    input_->AddSource(std::move(keys));
    input_->AddSource(std::move(pad));
    input_->AddSource(std::move(touch));
    input_->SetScreenSize(ScreenSize());
    Screen::size() = ScreenSize();
    UiInput::Reset();

    gl().SetOverlay([this] { DrawOverlay(); });
    onQuit.Subscribe([this] { OnQuit(); });
    SDL_StopTextInput();
}

// Undoes creation in dependency order: GL objects first, then ImGui, the controllers, the context,
// the window and SDL.
DesktopHost::~DesktopHost() {
    Impl& m = *impl_;
    // GL deletes act on the current context, so this one is made current first.
    SDL_GL_MakeCurrent(m.window, m.context);
    // The scene and the renderer go while the GL context still exists.
    scene_.reset();
    renderer_.reset();
    m.ui.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(m.imgui);
    for (auto& [id, c] : m.controllers) SDL_GameControllerClose(c);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_GL_DeleteContext(m.context);
    SDL_DestroyWindow(m.window);
    SDL_Quit();
}

GlRenderer& DesktopHost::gl() { return static_cast<GlRenderer&>(renderer()); }
UiRenderer& DesktopHost::ui() { return *impl_->ui; }
const DesktopStats& DesktopHost::stats() const { return impl_->stats; }
Vector2 DesktopHost::ScreenSize() const { return impl_->Drawable(); }

void DesktopHost::SetKeepScreenOn(bool on) {
    Host::SetKeepScreenOn(on);
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void DesktopHost::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool DesktopHost::fullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopHost::SetVsync(bool on) {
    // As at creation: adaptive first, then plain; without either the frame cap paces frames.
    impl_->vsync = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!impl_->vsync) SDL_GL_SetSwapInterval(0);
}

// Tells whether a swap interval was accepted, not what was asked for.
bool DesktopHost::vsync() const { return impl_->vsync; }

// ---------------------------------------------------------------------------- frame timing

float DesktopHost::NextFrameDelta() {
    // Measures the time since the last call, after sleeping if the frame cap asks for it, and
    // returns the step the game should take.
    Impl& m = *impl_;
    auto now = Clock::now();
    // The first call has no earlier frame to measure from, so it returns fixedDt or 1/60 s.
    if (m.lastFrame == Clock::time_point{}) {
        m.lastFrame = now;
        return m.options.fixedDt > 0 ? m.options.fixedDt : 1.0f / 60.0f;
    }
    const int cap = m.options.frameCap;
    // With a cap of 50 a frame is due 20 ms after the last; if 12 ms have passed, this sleeps 8.
    // Vsync paces frames by itself, and a cap of 0 means none.
    if (!m.vsync && cap > 0) {
        auto target = m.lastFrame + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
        if (now < target) {
            std::this_thread::sleep_until(target);
            now = Clock::now();
        }
    }
    float dt = std::chrono::duration<float>(now - m.lastFrame).count();
    m.lastFrame = now;
    // The statistics keep the real time even when the game gets another step: without fixedDt, a 2
    // s stall is recorded as 2000 ms but returned as 0.25 s.
    m.stats.lastFrameMs = dt * 1000.0f;
    m.stats.wallTimes.Add(m.stats.lastFrameMs);
    // A fixed step is returned whatever the clock says, so runs repeat with the same steps.
    if (m.options.fixedDt > 0) return m.lastDt = m.options.fixedDt;
    // A stall (a dragged window, a breakpoint) must not throw the game a huge step.
    m.lastDt = std::clamp(dt, 0.0f, 0.25f);
    return m.lastDt;
}

// ---------------------------------------------------------------------------- UI layout, rendering

void DesktopHost::LayOutUi() {
    // Must run before RenderFrame: it fixes drawnScreen, which RenderFrame draws at, so a resize
    // in between cannot split layout and drawing.
    Impl& m = *impl_;
    m.drawnScreen = m.Drawable();
    // The draw list, and new glyphs baked into the font (texts are measured with it).
    m.ui->Prepare(*scene_, m.drawnScreen);
    // Newly shown interactive widgets (a menu, a message box) want the pointer.
    m.selectablesVisible = m.ui->interactiveItems();
    // If 2 widgets showed at capture and 3 show now, something opened and the pointer is freed.
    if (m.captured && m.selectablesVisible > m.selectablesAtCapture) SetMouseCaptured(false);
    // The baseline follows the count down: after falling from 5 to 3, a rise to 4 frees the
    // pointer, where the old baseline would have missed it.
    if (m.captured && m.selectablesVisible < m.selectablesAtCapture) m.selectablesAtCapture = m.selectablesVisible;
}

// Draws the laid-out scene, copies the renderer's counters, takes due screenshots and swaps. The
// screenshots come before the swap, because the back buffer's content is undefined after it.
void DesktopHost::RenderFrame() {
    Impl& m = *impl_;
    auto t0 = Clock::now();
    const Vector2 screen = m.drawnScreen;
    gl().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    renderer_->Render(*scene_);

    const RenderStats& rs = gl().stats();
    m.stats.drawCalls = rs.drawCalls;
    m.stats.triangles = rs.triangles;
    m.stats.bytesUploaded = rs.bytesUploaded;
    // Kept from the last frame that uploaded a mesh, so the figure does not fall to zero in
    // between.
    if (rs.meshUploads > 0) m.stats.lastMeshUploadBytes = rs.lastMeshUploadBytes;

    if (m.screenshotRequested) {
        m.screenshotRequested = false;
        auto path = PngCodec::ScreenshotPath(AppFolders::Data() / "screenshots", std::time(nullptr));
        int w = 0, h = 0;
        auto px = gl().ReadScreen(w, h);
        std::string err = PngCodec::Save(path, w, h, px);
        if (err.empty()) Log::Message("DesktopHost: screenshot saved to " + path.string());
        else Log::Warning("DesktopHost: screenshot not saved: " + err);
        // Shown from the next frame: this one is already drawn (and in the picture without it).
        m.notice = err.empty() ? "Screenshot saved to " + path.string() : "Screenshot not saved: " + err;
        m.noticeUntil = Clock::now() + std::chrono::seconds(4);
    }
    // Written once, at the first frame from screenshotFrame on; with 0 or less it is left to
    // OnQuit.
    if (!m.options.screenshotPath.empty() && !m.screenshotWritten && m.options.screenshotFrame > 0 &&
        Time::frameCount() >= m.options.screenshotFrame) {
        // Set before saving, so a failed write is reported once and not tried again each frame.
        m.screenshotWritten = true;
        int w = 0, h = 0;
        auto px = gl().ReadScreen(w, h);
        std::string err = PngCodec::Save(m.options.screenshotPath, w, h, px);
        if (!err.empty()) Log::Error("DesktopHost: cannot write the screenshot: " + err);
    }
    SDL_GL_SwapWindow(m.window);
    auto t1 = Clock::now();
    // The swap is included, so waiting for vsync counts as render time.
    m.stats.lastRenderMs = std::chrono::duration<float, std::milli>(t1 - t0).count();
    m.stats.renderTimes.Add(m.stats.lastRenderMs);
    if (!m.firstFrameShown) {
        m.firstFrameShown = true;
        m.stats.secondsToFirstFrame = std::chrono::duration<double>(t1 - m.created).count();
        Log::Message("DesktopHost: first frame after " + std::to_string(static_cast<int>(m.stats.secondsToFirstFrame * 1000)) + " ms");
    }
}

// Since it calls LayOutUi it can also free a captured mouse; it does not swap, so the window keeps
// showing the last frame.
std::vector<std::uint8_t> DesktopHost::CaptureFrame(int& width, int& height) {
    // Laid out as a frame would, then drawn, so a capture between frames shows the scene as it is now.
    LayOutUi();
    const Vector2 screen = impl_->drawnScreen;
    gl().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    renderer_->Render(*scene_);
    // Read before any swap: the back buffer holds what was just drawn.
    return gl().ReadScreen(width, height);
}

std::string DesktopHost::SaveScreenshot(const std::filesystem::path& path) {
    int w = 0, h = 0;
    auto px = CaptureFrame(w, h);
    return PngCodec::Save(path, w, h, px);
}

// Catches a run that ends before its screenshot frame, or that set none: the scene is drawn once
// more and saved. Nothing happens without a path or once a shot was attempted.
void DesktopHost::OnQuit() {
    Impl& m = *impl_;
    if (m.options.screenshotPath.empty() || m.screenshotWritten) return;
    m.screenshotWritten = true;
    std::string err = SaveScreenshot(m.options.screenshotPath);
    if (!err.empty()) Log::Error("DesktopHost: cannot write the screenshot: " + err);
}

}  // namespace emberloft
