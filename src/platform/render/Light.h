#pragma once
// A light: the sun is directional (shines along its object's +z); torches are point lights.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace emberloft {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights only
};

}  // namespace emberloft
