// The desktop host. Index: factory (window, context, ImGui) · frame timing ·
// events (keys, mouse capture, touch, gamepads, window) · rendering, overlay and
// screenshots · teardown.
#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/DesktopBindings.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/GamepadInput.h"
#include "platform/input/TouchControls.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/ImageFile.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/store/AppFolders.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiInput.h"

namespace emberloft {

using Clock = std::chrono::steady_clock;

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

    Clock::time_point created = Clock::now();
    Clock::time_point lastFrame{};
    bool firstFrameShown = false;
    float lastDt = 1.0f / 60.0f;
    DesktopStats stats;

    bool captured = false;
    int selectablesAtCapture = 0;
    int selectablesVisible = 0;
    bool hasFocus = true;
    bool overlay = false;
    bool screenshotRequested = false;  // F2
    bool screenshotWritten = false;    // the --screenshot one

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
        return {x * d.x / static_cast<float>(std::max(1, ww)), y * d.y / static_cast<float>(std::max(1, wh))};
    }
};

// ---------------------------------------------------------------------------- factory

namespace {
ImVec2 V2(const Vector2& v) { return {v.x, v.y}; }
void LogSdl(const std::string& what) { Log::Warning("DesktopHost: " + what + " (SDL: " + SDL_GetError() + ")"); }
}  // namespace

std::unique_ptr<Host> CreateDesktopHost(const DesktopOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        // Some machines have a display but no controller support: try without it.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            LogSdl("no display available");
            return nullptr;
        }
    }
    auto impl = std::make_unique<DesktopHost::Impl>();
    impl->options = options;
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
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) return fail("no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (epoxy_gl_version() < 33) return fail("OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3");
    // Adaptive vsync first, then plain vsync; without either the frame cap paces frames.
    impl->vsync = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!impl->vsync) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    impl->imgui = ImGui::CreateContext();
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

    std::filesystem::path bindingsFile =
        m.options.bindingsFile.empty() ? AppFolders::Config() / "bindings.ini" : m.options.bindingsFile;
    DesktopBindings bindings = DesktopBindings::LoadOrCreate(bindingsFile);
    auto keys = std::make_unique<DesktopInput>(bindings);
    auto pad = std::make_unique<GamepadInput>(bindings);
    auto touch = std::make_unique<TouchControls>();
    m.keys = keys.get();
    m.pad = pad.get();
    m.touch = touch.get();
    input_->AddSource(std::move(keys));
    input_->AddSource(std::move(pad));
    input_->AddSource(std::move(touch));
    input_->SetScreenSize(ScreenSize());
    UiInput::Reset();

    gl().SetOverlay([this] { DrawOverlay(); });
    onQuit.Subscribe([this] { OnQuit(); });
    SDL_StopTextInput();
}

DesktopHost::~DesktopHost() {
    Impl& m = *impl_;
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

// ---------------------------------------------------------------------------- frame timing

float DesktopHost::NextFrameDelta() {
    Impl& m = *impl_;
    auto now = Clock::now();
    if (m.lastFrame == Clock::time_point{}) {
        m.lastFrame = now;
        return 1.0f / 60.0f;
    }
    const int cap = m.options.frameCap;
    if (!m.vsync && cap > 0) {
        auto target = m.lastFrame + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
        if (now < target) {
            std::this_thread::sleep_until(target);
            now = Clock::now();
        }
    }
    float dt = std::chrono::duration<float>(now - m.lastFrame).count();
    m.lastFrame = now;
    m.stats.lastFrameMs = dt * 1000.0f;
    // A stall (a dragged window, a breakpoint) must not throw the game a huge step.
    m.lastDt = std::clamp(dt, 0.0f, 0.25f);
    return m.lastDt;
}

// ---------------------------------------------------------------------------- events

bool DesktopHost::mouseCaptured() const { return impl_->captured; }

void DesktopHost::SetMouseCaptured(bool on) {
    Impl& m = *impl_;
    if (on == m.captured) return;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) {
        LogSdl("cannot capture the mouse");
        return;
    }
    m.captured = on;
    m.selectablesAtCapture = m.selectablesVisible;
    if (!on) {
        // Let go of everything the mouse held as a control; leave the pointer mid-screen.
        m.keys->OnMouseButton(SDL_BUTTON_LEFT, false);
        m.keys->OnMouseButton(SDL_BUTTON_RIGHT, false);
        m.keys->OnMouseButton(SDL_BUTTON_MIDDLE, false);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m.window, &ww, &wh);
        SDL_WarpMouseInWindow(m.window, ww / 2, wh / 2);
    }
}

void DesktopHost::PollEvents() {
    Impl& m = *impl_;
    const Vector2 screen = m.Drawable();
    input_->SetScreenSize(screen);
    m.touch->SetScreenSize(screen);
    UiInput::SetScreenSize(screen);

    // The host talks to the UI directly (a scene's event system stands aside under a
    // window); the named Input still gets the pointer for the game's own reads.

    const bool typing = UiInput::AnyInputFieldFocused();
    if (typing && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!typing && SDL_IsTextInputActive()) SDL_StopTextInput();
    m.keys->SetSuppressed(typing || !m.hasFocus);

    // A fast mouse sends many moves a frame and each hover test walks the UI tree: only
    // the last move of a run goes to the UI, before whatever event comes next.
    std::optional<Vector2> pendingMove;
    auto flushMove = [&] {
        if (pendingMove) UiInput::PointerMove(*pendingMove);
        pendingMove.reset();
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type != SDL_MOUSEMOTION) flushMove();
        switch (e.type) {
            case SDL_QUIT: RequestQuit(); break;
            case SDL_APP_WILLENTERBACKGROUND: onPause.Invoke(true); break;
            case SDL_APP_DIDENTERFOREGROUND: onPause.Invoke(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m.hasFocus = false;
                        SetFocused(false);
                        SetMouseCaptured(false);
                        m.keys->ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m.hasFocus = true;
                        SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: onPause.Invoke(true); break;
                    case SDL_WINDOWEVENT_RESTORED: onPause.Invoke(false); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Scancode sc = e.key.keysym.scancode;
                if (down && !e.key.repeat) {
                    if (sc == SDL_SCANCODE_F11) {
                        bool full = SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(m.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        break;
                    }
                    if (sc == SDL_SCANCODE_F2) {
                        m.screenshotRequested = true;
                        break;
                    }
                    if (sc == SDL_SCANCODE_F3) {
                        m.overlay = !m.overlay;
                        break;
                    }
                    if (sc == SDL_SCANCODE_ESCAPE) SetMouseCaptured(false);
                }
                if (typing && down) {
                    if (sc == SDL_SCANCODE_BACKSPACE) UiInput::Backspace();
                    else if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) UiInput::SubmitFocused();
                }
                if (!e.key.repeat) {
                    m.keys->OnKey(static_cast<int>(sc), down);
                    // The block menu needs the pointer.
                    if (down && !typing && m.keys->CodesOf("Inventory").size() &&
                        std::count(m.keys->CodesOf("Inventory").begin(), m.keys->CodesOf("Inventory").end(), static_cast<int>(sc)))
                        SetMouseCaptured(false);
                }
                break;
            }
            case SDL_TEXTINPUT:
                UiInput::TypeText(e.text.text);
                m.keys->OnText(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                if (m.captured) {
                    m.keys->OnMouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                } else {
                    Vector2 p = m.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    m.keys->OnPointer(p);
                    pendingMove = p;
                    if (std::abs(e.motion.xrel) + std::abs(e.motion.yrel) > 4) m.touch->SetVisible(false);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // Input numbers the buttons 0 left, 1 right, 2 middle.
                const int pointerButton = e.button.button == SDL_BUTTON_LEFT    ? 0
                                          : e.button.button == SDL_BUTTON_RIGHT ? 1
                                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                                 : -1;
                if (m.captured) {
                    m.keys->OnMouseButton(e.button.button, down);
                    break;
                }
                Vector2 p = m.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                m.keys->OnPointer(p);
                if (down && !UiInput::IsPointerOverUi(p)) {
                    // A click on the world takes the mouse back; the click itself digs nothing.
                    SetMouseCaptured(true);
                    break;
                }
                m.keys->OnPointerButton(pointerButton, down);
                if (pointerButton == 0) {
                    if (down) UiInput::PointerDown(p);
                    else UiInput::PointerUp(p);
                }
                if (!down) m.keys->OnMouseButton(e.button.button, false);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                UiInput::Scroll(m.ToPixels(static_cast<float>(mx), static_cast<float>(my)), e.wheel.preciseY);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vector2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
                const SDL_FingerID id = e.tfinger.fingerId;
                if (e.type == SDL_FINGERDOWN) {
                    ++m.fingersDown;
                    SetMouseCaptured(false);
                    // The UI first; the on-screen controls get what it does not take.
                    bool onUi = UiInput::IsPointerOverUi(p) && std::none_of(m.uiFingers.begin(), m.uiFingers.end(),
                                                                            [](const auto& f) { return f.second; });
                    m.uiFingers[id] = onUi;
                    if (onUi) {
                        m.keys->OnPointer(p);
                        m.keys->OnPointerButton(0, true);
                        UiInput::PointerDown(p);
                    } else {
                        m.touch->OnFingerDown(static_cast<long long>(id), p);
                    }
                } else if (e.type == SDL_FINGERMOTION) {
                    auto it = m.uiFingers.find(id);
                    if (it != m.uiFingers.end() && it->second) {
                        m.keys->OnPointer(p);
                        UiInput::PointerMove(p);
                    } else {
                        m.touch->OnFingerMove(static_cast<long long>(id), p);
                    }
                } else {
                    m.fingersDown = std::max(0, m.fingersDown - 1);
                    auto it = m.uiFingers.find(id);
                    if (it != m.uiFingers.end() && it->second) {
                        m.keys->OnPointer(p);
                        m.keys->OnPointerButton(0, false);
                        UiInput::PointerUp(p);
                    } else {
                        m.touch->OnFingerUp(static_cast<long long>(id));
                    }
                    if (it != m.uiFingers.end()) m.uiFingers.erase(it);
                }
                m.keys->SetTouchCount(m.fingersDown);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    m.controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                    const char* name = SDL_GameControllerName(c);
                    Log::Message(std::string("DesktopHost: gamepad connected: ") + (name ? name : "?"));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = m.controllers.find(e.cdevice.which);
                if (it != m.controllers.end()) {
                    SDL_GameControllerClose(it->second);
                    m.controllers.erase(it);
                }
                if (m.controllers.empty()) m.pad->OnRemoved();
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                m.pad->OnAxis(e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: m.pad->OnButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
            default: break;
        }
    }
    flushMove();
    if (m.captured) {
        // The UI's pointer rests mid-screen while the mouse looks around.
        m.keys->OnPointer(screen * 0.5f);
    }
}

// ---------------------------------------------------------------------------- rendering

void DesktopHost::RenderFrame() {
    Impl& m = *impl_;
    auto t0 = Clock::now();
    const Vector2 screen = m.Drawable();
    gl().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    renderer_->Render(*scene_);

    const RenderStats& rs = gl().stats();
    m.stats.drawCalls = rs.drawCalls;
    m.stats.triangles = rs.triangles;
    m.stats.bytesUploaded = rs.bytesUploaded;
    if (rs.meshUploads > 0) m.stats.lastMeshUploadBytes = rs.lastMeshUploadBytes;

    if (m.screenshotRequested) {
        m.screenshotRequested = false;
        auto path = ImageFile::ScreenshotPath(AppFolders::Data() / "screenshots", std::time(nullptr));
        int w = 0, h = 0;
        auto px = gl().ReadScreen(w, h);
        std::string err = ImageFile::SavePng(path, w, h, px);
        if (err.empty()) Log::Message("DesktopHost: screenshot saved to " + path.string());
        else Log::Warning("DesktopHost: screenshot not saved: " + err);
    }
    if (!m.options.screenshotPath.empty() && !m.screenshotWritten && m.options.screenshotFrame > 0 &&
        Time::frameCount() >= m.options.screenshotFrame) {
        m.screenshotWritten = true;
        int w = 0, h = 0;
        auto px = gl().ReadScreen(w, h);
        std::string err = ImageFile::SavePng(m.options.screenshotPath, w, h, px);
        if (!err.empty()) Log::Error("DesktopHost: cannot write the screenshot: " + err);
    }
    SDL_GL_SwapWindow(m.window);
    auto t1 = Clock::now();
    m.stats.lastRenderMs = std::chrono::duration<float, std::milli>(t1 - t0).count();
    if (!m.firstFrameShown) {
        m.firstFrameShown = true;
        m.stats.secondsToFirstFrame = std::chrono::duration<double>(t1 - m.created).count();
        Log::Message("DesktopHost: first frame after " + std::to_string(static_cast<int>(m.stats.secondsToFirstFrame * 1000)) + " ms");
    }
}

void DesktopHost::DrawOverlay() {
    Impl& m = *impl_;
    const Vector2 screen = m.Drawable();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DeltaTime = std::max(m.lastDt, 1e-4f);
    // Before the ImGui frame: the draw list, and new glyphs baked into the font.
    m.ui->Prepare(*scene_, screen);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    m.ui->Draw();
    // Newly shown interactive widgets (a menu, a message box) want the pointer.
    m.selectablesVisible = m.ui->interactiveItems();
    if (m.captured && m.selectablesVisible > m.selectablesAtCapture) SetMouseCaptured(false);
    if (m.captured && m.selectablesVisible < m.selectablesAtCapture) m.selectablesAtCapture = m.selectablesVisible;

    ImDrawList* fg = ImGui::GetForegroundDrawList();
    if (m.captured) {
        // Crosshair: the aim is the centre of the screen.
        ImVec2 c(std::round(screen.x * 0.5f), std::round(screen.y * 0.5f));
        const float r = std::max(6.0f, screen.y * 0.012f);
        for (int pass = 0; pass < 2; ++pass) {
            ImU32 col = pass == 0 ? IM_COL32(0, 0, 0, 140) : IM_COL32(255, 255, 255, 230);
            float th = pass == 0 ? 4.0f : 2.0f;
            fg->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), col, th);
            fg->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), col, th);
        }
    }
    if (m.touch->visible()) {
        for (const auto& w : m.touch->widgets()) {
            ImU32 fill = w.pressed ? IM_COL32(255, 255, 255, 110) : IM_COL32(255, 255, 255, 55);
            fg->AddCircleFilled(V2(w.center), w.radius, fill, 40);
            fg->AddCircle(V2(w.center), w.radius, IM_COL32(255, 255, 255, 160), 40, 2.0f);
            if (!w.label.empty()) {
                // The label fits inside its circle whatever the screen size.
                ImFont* font = ImGui::GetFont();
                float size = w.radius * 0.6f;
                ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, w.label.c_str());
                if (ts.x > w.radius * 1.6f) {
                    size *= w.radius * 1.6f / ts.x;
                    ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, w.label.c_str());
                }
                fg->AddText(font, size, ImVec2(w.center.x - ts.x * 0.5f, w.center.y - ts.y * 0.5f),
                            IM_COL32(255, 255, 255, 230), w.label.c_str());
            }
        }
        const auto& pad = m.touch->widgets().front();
        fg->AddCircleFilled(V2(m.touch->padKnob()), pad.radius * 0.4f, IM_COL32(255, 255, 255, 150), 32);
    }
    if (m.overlay) {
        char buf[512];
        const float fps = m.stats.lastFrameMs > 0 ? 1000.0f / m.stats.lastFrameMs : 0.0f;
        std::snprintf(buf, sizeof buf,
                      "%.0f fps  %.2f ms frame  %.2f ms render\n%d draw calls  %lld triangles\n"
                      "%lld bytes uploaded  (last mesh %lld)\nUI: %zu items, %zu glyphs, %d font builds (%.1f ms)%s",
                      static_cast<double>(fps), static_cast<double>(m.stats.lastFrameMs),
                      static_cast<double>(m.stats.lastRenderMs), m.stats.drawCalls,
                      static_cast<long long>(m.stats.triangles), static_cast<long long>(m.stats.bytesUploaded),
                      static_cast<long long>(m.stats.lastMeshUploadBytes), m.ui->itemsDrawn(), m.ui->glyphs().size(),
                      m.ui->fontBuilds(), m.ui->lastFontBuildMs(), m.vsync ? "  vsync" : "");
        ImVec2 ts = ImGui::CalcTextSize(buf);
        fg->AddRectFilled(ImVec2(6, 6), ImVec2(18 + ts.x, 18 + ts.y), IM_COL32(0, 0, 0, 160), 4.0f);
        fg->AddText(ImVec2(12, 12), IM_COL32(255, 255, 255, 255), buf);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::vector<std::uint8_t> DesktopHost::CaptureFrame(int& width, int& height) {
    const Vector2 screen = impl_->Drawable();
    gl().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    renderer_->Render(*scene_);
    // Read before any swap: the back buffer holds what was just drawn.
    return gl().ReadScreen(width, height);
}

std::string DesktopHost::SaveScreenshot(const std::filesystem::path& path) {
    int w = 0, h = 0;
    auto px = CaptureFrame(w, h);
    return ImageFile::SavePng(path, w, h, px);
}

void DesktopHost::OnQuit() {
    Impl& m = *impl_;
    if (m.options.screenshotPath.empty() || m.screenshotWritten) return;
    m.screenshotWritten = true;
    std::string err = SaveScreenshot(m.options.screenshotPath);
    if (!err.empty()) Log::Error("DesktopHost: cannot write the screenshot: " + err);
}

}  // namespace emberloft
