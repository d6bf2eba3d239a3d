#pragma once
// The settings screen. For now only the look sensitivity the walking controller
// reads; the screen itself (sound, quality, the slider) joins this class.
#include "platform/scene/Component.h"

namespace emberloft {

class SettingsController : public Component {
public:
    /// The current look sensitivity (the stored "Sensitivity", 2 when none is stored).
    static inline float Sensitivity = 2.0f;
};

}  // namespace emberloft
