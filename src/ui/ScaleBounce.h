#pragma once
// A pulsing scale: grow from normal to large, shrink to small, settle back to normal,
// rest, and again (1.2 + 1.2 + 0.6 + 0.2 s with the defaults). The reward screen
// starts and stops the pulses of its buttons.
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace emberloft {

class ScaleBounce : public Component {
public:
    Vector3 smallScale{1, 1, 1};
    Vector3 normalScale{1, 1, 1};
    Vector3 largeScale{2, 2, 2};
    float bounceTime = 1.2f;
    float waitTime = 0.2f;
    /// Start pulsing on the first frame.
    bool start = false;

    /// Stops any pulse and starts a new one from the normal scale.
    void StartBounce();
    /// Stops pulsing; the scale stays where the pulse left it.
    void StopBounce();

protected:
    void Start() override;

private:
    Routine Pulse();
};

}  // namespace emberloft
