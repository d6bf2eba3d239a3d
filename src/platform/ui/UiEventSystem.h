#pragma once
// Feeds the UI from the named Input: the primary pointer button's presses, pointer
// moves, and the text typed this frame, queued at the frame's UI input step (see
// UiEventQueue). One per scene. It serves headless and scripted runs; a windowed host
// queues its own events, so there the component stands aside (a click must not reach
// the UI twice).
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace emberloft {

class UiEventSystem : public Component {
public:
    /// True while the press that is down started on the UI (the game may ignore it).
    bool pointerOnUi() const;

    /// The live, enabled event system (the newest one), or nullptr.
    static UiEventSystem* Active();
    /// Turns this frame's named pointer and text into UI events.
    void QueueFromInput();

protected:
    void OnAdded() override;
    void OnDestroy() override;

private:
    bool wasDown_ = false;
    Vector2 last_{0};
};

}  // namespace emberloft
