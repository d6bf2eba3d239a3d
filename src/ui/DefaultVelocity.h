#pragma once
// Gives its object's rigid body a starting velocity.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace emberloft {

class DefaultVelocity : public Component {
public:
    Vector3 velocity{0, 0, 0};

protected:
    void Start() override;
};

}  // namespace emberloft
