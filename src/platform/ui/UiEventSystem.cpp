#include "platform/ui/UiEventSystem.h"

#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/ui/UiInput.h"

namespace emberloft {

void UiEventSystem::Update() {
    Input* in = Input::Current();
    if (!in) return;
    if (Host* host = Host::Current(); host && !host->IsHeadless()) return;
    Vector2 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        pointerOnUi_ = UiInput::PointerDown(p);
        wasDown_ = true;
    } else if (p != last_) {
        UiInput::PointerMove(p);
    }
    if (wasDown_ && !Input::GetMouseButton(0)) {
        UiInput::PointerUp(p);
        pointerOnUi_ = false;
        wasDown_ = false;
    }
    last_ = p;
    if (!in->TextThisFrame().empty()) UiInput::TypeText(in->TextThisFrame());
}

}  // namespace emberloft
