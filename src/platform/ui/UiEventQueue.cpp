#include "platform/ui/UiEventQueue.h"

#include <utility>
#include <vector>

#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiInput.h"

namespace emberloft {

namespace {
std::vector<UiEvent>& Queue() {
    static std::vector<UiEvent> q;
    return q;
}
}  // namespace

void UiEventQueue::Push(UiEvent event) { Queue().push_back(std::move(event)); }

std::size_t UiEventQueue::pending() { return Queue().size(); }

void UiEventQueue::Clear() { Queue().clear(); }

std::size_t UiEventQueue::Deliver() {
    if (!hostQueuesEvents)
        if (UiEventSystem* es = UiEventSystem::Active()) es->QueueFromInput();
    // Taken out first: a handler may queue events of its own, which wait for the next frame.
    std::vector<UiEvent> events;
    events.swap(Queue());
    for (const UiEvent& e : events) {
        switch (e.kind) {
            case UiEvent::Kind::PointerDown: UiInput::PointerDown(e.point); break;
            case UiEvent::Kind::PointerMove: UiInput::PointerMove(e.point); break;
            case UiEvent::Kind::PointerUp: UiInput::PointerUp(e.point); break;
            case UiEvent::Kind::Scroll: UiInput::Scroll(e.point, e.steps); break;
            case UiEvent::Kind::Text: UiInput::TypeText(e.text); break;
            case UiEvent::Kind::Backspace: UiInput::Backspace(); break;
            case UiEvent::Kind::Submit: UiInput::SubmitFocused(); break;
        }
    }
    return events.size();
}

}  // namespace emberloft
