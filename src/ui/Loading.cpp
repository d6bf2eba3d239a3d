#include "ui/Loading.h"

#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
Routine HidePanelLater(ObjectRef<SceneObject> panel, float delay) {
    co_await Seconds{delay};
    if (SceneObject* p = panel.Get()) p->SetActive(false);
}
}  // namespace

void Loading::OnAdded() {
    _Instance() = this;
    Showing() = true;
}

void Loading::OnDestroy() {
    if (_Instance().Get() == this) _Instance() = nullptr;
}

void Loading::Hide() {
    Loading* screen = _Instance().Get();
    if (!screen || !screen->isSwitchedOn()) return;
    if (!Showing()) return;  // already going: one hide routine is enough
    Showing() = false;
    screen->StartRoutine(HidePanelLater(screen->loadingPanel, hideDelay));
}

}  // namespace emberloft
