#pragma once
// Feeds UiInput from the named Input once per frame: the primary pointer button's
// presses, pointer moves, and the text typed this frame. One per scene. It serves
// headless and scripted runs; a windowed host routes its own events to UiInput, so there
// the component stands aside (a click must not reach the UI twice).
#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace emberloft {

class UiEventSystem : public Component {
public:
    /// True while the press that is down started on the UI (the game may ignore it).
    bool pointerOnUi() const { return pointerOnUi_; }

protected:
    void Update() override;

private:
    bool pointerOnUi_ = false;
    bool wasDown_ = false;
    Vector2 last_{0};
};

}  // namespace emberloft
