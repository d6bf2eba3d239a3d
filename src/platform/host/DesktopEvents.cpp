// The desktop host's SDL event translation: keys and the host's own keys (F2, F3,
// F11, Escape), the mouse and its capture, touch fingers (the UI first, then the
// on-screen controls), gamepads, focus and window events.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/host/DesktopHostImpl.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/GamepadInput.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/UiEventQueue.h"
#include "platform/ui/UiInput.h"

namespace emberloft {

bool DesktopHost::mouseCaptured() const { return impl_->captured; }

// Switches between mouse-look and a free pointer, and keeps three things in step: SDL's relative
// mode, the host's flag and Screen::pointerCaptured. Asking for the current state returns at once,
// so callers need not check first. A refused capture leaves the pointer free; a refused release is
// still carried out in the host's own state.
void DesktopHost::SetMouseCaptured(bool on) {
    Impl& m = *impl_;
    if (on == m.captured) return;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) {
        LogSdl("cannot capture the mouse");
        return;
    }
    m.captured = on;
    Screen::pointerCaptured() = on;
    // The baseline for LayOutUi, which frees the mouse when more interactive widgets than this are
    // showing.
    m.selectablesAtCapture = m.selectablesVisible;
    if (!on) {
        // Let go of everything the mouse held as a control; leave the pointer mid-screen.
        m.keys->OnMouseButton(SDL_BUTTON_LEFT, false);
        m.keys->OnMouseButton(SDL_BUTTON_RIGHT, false);
        m.keys->OnMouseButton(SDL_BUTTON_MIDDLE, false);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m.window, &ww, &wh);
        // In window points, not pixels: a 1280 by 720 window puts it at (640, 360).
        SDL_WarpMouseInWindow(m.window, ww / 2, wh / 2);
    }
}

// Looks the scancode up among the codes bound to each pointer-freeing control, so the answer
// follows the bindings instead of a fixed key.
bool DesktopHost::FreesPointer(int scancode) const {
    const Impl& m = *impl_;
    for (const std::string& control : input_->pointerFreeingControls()) {
        const std::vector<int>& codes = m.keys->CodesOf(control);
        if (std::find(codes.begin(), codes.end(), scancode) != codes.end()) return true;
    }
    return false;
}

// Brings screen size and text input up to date, then drains SDL's queue and sends each event on to
// the UI queue, the input sources or the host itself. The sizes go first because the finger and
// hover handling below works in those pixels. The typing flag is taken once, so a field that gains
// focus during the loop counts from the next call.
void DesktopHost::PollEvents() {
    Impl& m = *impl_;
    m.stereo = vrEnabled();
    const Vector2 screen = m.Drawable();
    input_->SetScreenSize(screen);
    m.touch->SetScreenSize(screen);
    UiInput::SetScreenSize(screen);

    // The UI gets its events through the queue, delivered once in the frame's input step
    // (a scene's event system stands aside under a window); the named Input still gets
    // the pointer for the game's own reads.

    // Text input runs while a field has focus: on a touch device starting it asks for the
    // on-screen keyboard, and the input method opens its candidates beside the field.
    const bool typing = UiInput::AnyInputFieldFocused();
    if (typing && !SDL_IsTextInputActive()) {
        SDL_StartTextInput();
        if (SDL_HasScreenKeyboardSupport()) Log::Message("DesktopHost: on-screen keyboard requested");
    }
    if (!typing && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
        // Sends an empty composition so unfinished text does not outlive the focus.
        UiEventQueue::Composition({});
    }
    if (UiRect r; typing && UiInput::FocusedScreenRect(r)) {
        // SDL wants window points; the UI works in drawable pixels.
        const Vector2 a = m.ToWindowPoints({r.x, r.y}), b = m.ToWindowPoints({r.xMax(), r.yMax()});
        // Both corners are converted, so the size is in points too: at two pixels per point, (200,
        // 100) to (600, 160) becomes position (100, 50), size 200 by 30.
        SDL_Rect rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                      static_cast<int>(b.y - a.y)};
        SDL_SetTextInputRect(&rect);
    }
    // Letters typed into a field must not also act as game controls, nor keys while another window
    // has focus.
    m.keys->SetSuppressed(typing || !m.hasFocus);

    // A fast mouse sends many moves a frame and each hover test walks the UI tree: only
    // the last move of a run goes to the UI, before whatever event comes next.
    std::optional<Vector2> pendingMove;
    auto flushMove = [&] {
        if (pendingMove) UiEventQueue::PointerMove(*pendingMove);
        pendingMove.reset();
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Sending the move before a button event keeps the order: the UI sees the pointer arrive,
        // then the press.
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
                        // Frees the pointer for other windows, and ReleaseAll then lets go of held
                        // keys whose release may go elsewhere.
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
                // The host's own keys act on the first press alone; held, F11 would otherwise
                // toggle with each repeat. F11, F2 and F3 break out before OnKey, while Escape
                // goes on to it.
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
                // Repeats are let through here, so holding Backspace keeps deleting, unlike the
                // game keys below.
                if (typing && down) {
                    if (sc == SDL_SCANCODE_BACKSPACE) UiEventQueue::Backspace();
                    else if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) UiEventQueue::Submit();
                }
                if (!e.key.repeat) {
                    m.keys->OnKey(static_cast<int>(sc), down);
                    if (down && !typing && FreesPointer(static_cast<int>(sc))) SetMouseCaptured(false);
                }
                break;
            }
            case SDL_TEXTINPUT:
                UiEventQueue::Text(e.text.text);
                m.keys->OnText(e.text.text);
                break;
            case SDL_TEXTEDITING:
                // The input method's unfinished text (pinyin before a character is chosen).
                UiEventQueue::Composition(e.edit.text);
                break;
            case SDL_TEXTEDITING_EXT:
                UiEventQueue::Composition(e.editExt.text ? e.editExt.text : "");
                // SDL allocates this event's text and leaves freeing it to the receiver.
                SDL_free(e.editExt.text);
                break;
            case SDL_MOUSEMOTION:
                // SDL also reports touches as mouse events; the finger cases below handle those,
                // so they are dropped here.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                if (m.captured) {
                    m.keys->OnMouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                } else {
                    Vector2 p = m.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    m.keys->OnPointer(p);
                    pendingMove = p;
                    // A real mouse movement hides the on-screen controls, but jitter does not: 2
                    // across and 2 down makes 4 and is ignored, 3 and 2 makes 5 and counts.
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
                // Under capture the buttons are game controls and the UI hears nothing of them.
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
                    if (down) UiEventQueue::PointerDown(p);
                    else UiEventQueue::PointerUp(p);
                }
                // Only the release is passed on: a press over the UI is no control press, but a
                // button pressed under capture may come up after it ended.
                if (!down) m.keys->OnMouseButton(e.button.button, false);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                // The position is asked for separately and, being in window points, converted to
                // pixels.
                SDL_GetMouseState(&mx, &my);
                UiEventQueue::Scroll(m.ToPixels(static_cast<float>(mx), static_cast<float>(my)), e.wheel.preciseY);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window: 0.5 across a 1280-pixel
                // screen is 640.
                Vector2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
                const SDL_FingerID id = e.tfinger.fingerId;
                if (e.type == SDL_FINGERDOWN) {
                    ++m.fingersDown;
                    SetMouseCaptured(false);
                    // The UI first; the on-screen controls get what it does not take.
                    bool onUi = UiInput::IsPointerOverUi(p) && std::none_of(m.uiFingers.begin(), m.uiFingers.end(),
                                                                            [](const auto& f) { return f.second; });
                    // The choice made at touch-down holds until the finger lifts, even if it
                    // slides off the widget. One UI finger is allowed at a time: while it is down,
                    // a second one on the UI goes to the on-screen controls.
                    m.uiFingers[id] = onUi;
                    if (onUi) {
                        m.keys->OnPointer(p);
                        m.keys->OnPointerButton(0, true);
                        UiEventQueue::PointerDown(p);
                    } else {
                        m.touch->OnFingerDown(static_cast<long long>(id), p);
                    }
                } else if (e.type == SDL_FINGERMOTION) {
                    auto it = m.uiFingers.find(id);
                    if (it != m.uiFingers.end() && it->second) {
                        m.keys->OnPointer(p);
                        UiEventQueue::PointerMove(p);
                    } else {
                        m.touch->OnFingerMove(static_cast<long long>(id), p);
                    }
                } else {
                    // Clamped, so a lift whose touch-down was not seen cannot make the count
                    // negative.
                    m.fingersDown = std::max(0, m.fingersDown - 1);
                    auto it = m.uiFingers.find(id);
                    if (it != m.uiFingers.end() && it->second) {
                        m.keys->OnPointer(p);
                        m.keys->OnPointerButton(0, false);
                        UiEventQueue::PointerUp(p);
                    } else {
                        m.touch->OnFingerUp(static_cast<long long>(id));
                    }
                    // Erased last, as the branch above still reads the entry; the id may be reused
                    // by a later touch.
                    if (it != m.uiFingers.end()) m.uiFingers.erase(it);
                }
                m.keys->SetTouchCount(m.fingersDown);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    // An added event carries a device index but a removed event carries an
                    // instance id, so the map is keyed by instance id.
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
                // The pad source is shared by the connected gamepads, so it is told when the last
                // one goes.
                if (m.controllers.empty()) m.pad->OnRemoved();
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                // Scales the 16-bit axis value to about -1 to 1: 16384 becomes about 0.5.
                m.pad->OnAxis(e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: m.pad->OnButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
            default: break;
        }
    }
    // A run of moves that ends the queue has no later event to flush it.
    flushMove();
    if (m.captured) {
        // The UI's pointer rests mid-screen while the mouse looks around.
        m.keys->OnPointer(screen * 0.5f);
    }
}

}  // namespace emberloft
