/*
 * Holds UI events until the frame's input step, then hands them to UiInput in the order they were
 * queued. Deliver first lets the active event system add its own, unless the host queues events
 * itself, then takes the whole queue and dispatches each entry by kind. Queue and flag live in the
 * current host context.
 */
#include "platform/ui/UiEventQueue.h"

#include <utility>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiInput.h"

namespace emberloft {

namespace {
// Kept per host: a new host starts with nothing queued.
struct QueueState {
    std::vector<UiEvent> events;
    bool hostQueuesEvents = false;
};
QueueState& State() { return HostContext::Current().Part<QueueState>(); }
std::vector<UiEvent>& Queue() { return State().events; }
}  // namespace

void UiEventQueue::Push(UiEvent event) { Queue().push_back(std::move(event)); }

std::size_t UiEventQueue::pending() { return Queue().size(); }

void UiEventQueue::Clear() { Queue().clear(); }

bool& UiEventQueue::hostQueuesEvents() { return State().hostQueuesEvents; }

std::size_t UiEventQueue::Deliver() {
    // Must come before the swap, so that what the event system queues here goes out in this same
    // call, behind the events already waiting.
    if (!hostQueuesEvents())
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
            case UiEvent::Kind::Composition: UiInput::Compose(e.text); break;
        }
    }
    // Counts the batch taken above, not events that handlers queued meanwhile.
    return events.size();
}

}  // namespace emberloft
