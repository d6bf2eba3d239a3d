/*
 * Turns the state of Input into queued UI events by comparing it with the press and position
 * remembered from the previous call. Components list themselves when added, and Active searches
 * that list from the newest back for one that is switched on.
 */
#include "platform/ui/UiEventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/UiEventQueue.h"
#include "platform/ui/UiInput.h"

namespace emberloft {

namespace {
std::vector<ObjectRef<UiEventSystem>>& Systems() {
    static std::vector<ObjectRef<UiEventSystem>> all;
    return all;
}
}  // namespace

void UiEventSystem::OnAdded() { Systems().emplace_back(this); }

void UiEventSystem::OnDestroy() {
    std::erase_if(Systems(), [this](const ObjectRef<UiEventSystem>& s) { return !s || s.Get() == this; });
}

UiEventSystem* UiEventSystem::Active() {
    auto& all = Systems();
    std::erase_if(all, [](const ObjectRef<UiEventSystem>& s) { return !s; });
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (UiEventSystem* s = it->Get(); s && !s->IsDestroying() && s->isSwitchedOn()) return s;
    return nullptr;
}

bool UiEventSystem::pointerOnUi() const { return wasDown_ && UiInput::PressStartedOnUi(); }

void UiEventSystem::QueueFromInput() {
    Input* in = Input::Current();
    if (!in) return;
    Vector2 p = Input::pointerPosition();
    // A press carries its own point, so no separate move is queued with it.
    if (Input::MousePressed(0)) {
        UiEventQueue::PointerDown(p);
        wasDown_ = true;
    } else if (p != last_) {
        UiEventQueue::PointerMove(p);
    }
    // Checked apart from the press above: a button pressed and already released by this call
    // queues a down and an up, which still makes a click.
    if (wasDown_ && !Input::MouseIsHeld(0)) {
        UiEventQueue::PointerUp(p);
        wasDown_ = false;
    }
    last_ = p;
    if (!in->TextThisFrame().empty()) UiEventQueue::Text(in->TextThisFrame());
}

}  // namespace emberloft
