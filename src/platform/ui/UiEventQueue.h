#pragma once
// Pointer, wheel and typing events on their way to the UI. A host queues what it sees
// as it comes in; the frame hands the queue to UiInput once, in its input step, so a
// windowed and a headless run reach the UI at the same point and no event reaches it
// twice. Without a host that queues its own events, the scene's UiEventSystem (if any)
// turns the named Input's pointer and text into events at that step.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace emberloft {

struct UiEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Scroll, Text, Backspace, Submit, Composition };
    Kind kind = Kind::PointerMove;
    Vector2 point{0};
    float steps = 0;   // Scroll
    std::string text;  // Text, Composition
};

class UiEventQueue {
public:
    static void Push(UiEvent event);
    static void PointerDown(const Vector2& p) { Push({UiEvent::Kind::PointerDown, p, 0, {}}); }
    static void PointerMove(const Vector2& p) { Push({UiEvent::Kind::PointerMove, p, 0, {}}); }
    static void PointerUp(const Vector2& p) { Push({UiEvent::Kind::PointerUp, p, 0, {}}); }
    static void Scroll(const Vector2& p, float steps) { Push({UiEvent::Kind::Scroll, p, steps, {}}); }
    static void Text(std::string_view utf8) { Push({UiEvent::Kind::Text, {0, 0}, 0, std::string(utf8)}); }
    static void Backspace() { Push({UiEvent::Kind::Backspace, {0, 0}, 0, {}}); }
    static void Submit() { Push({UiEvent::Kind::Submit, {0, 0}, 0, {}}); }
    /// The input method's unfinished text (empty when it ends).
    static void Composition(std::string_view utf8) {
        Push({UiEvent::Kind::Composition, {0, 0}, 0, std::string(utf8)});
    }

    /// The frame's UI input step: the event system's feed (see above), then every queued
    /// event in order, each once. Returns how many were delivered.
    static std::size_t Deliver();
    static std::size_t pending();
    /// Drops queued events (a new host).
    static void Clear();

    /// Set by a host that queues its own window events; the named-input feed stands aside.
    static bool& hostQueuesEvents();
};

}  // namespace emberloft
