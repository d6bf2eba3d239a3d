#pragma once
// Spins its object about its own z axis at rotationSpeed.z degrees per second
// (always 10, set when it starts).
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace emberloft {

class Rotate : public Component {
public:
    Vector3 rotationSpeed{0, 0, 0};

protected:
    void Start() override;
    void Update() override;
};

}  // namespace emberloft
