#pragma once
// Keeps the tutorial's highlights over the touch rig's own controls (the move pad,
// the buttons), wherever the rig lays them out for the screen, so the tutorial points
// at what the finger must press; hidden highlights are placed too, ready for their
// step. Without a touch rig they stay where they were put. Sits on the panel that
// holds them; each highlight's parent must cover its whole screen canvas.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class RectTransform;

class FollowTouchControls : public Component {
public:
    struct Target {
        ObjectRef<RectTransform> highlight;
        /// The rig's control: "Move" for the pad, else a button's control ("Jump" ...).
        std::string control;
    };
    std::vector<Target> targets;
    /// Margin round each control, in canvas units.
    float margin = 6.0f;

protected:
    void Update() override;
};

}  // namespace emberloft
