#pragma once
// The settings screen. For now only the look sensitivity the walking controller
// reads; the screen itself (sound, quality, the slider) joins this class.
#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"

namespace emberloft {

class SettingsController : public Component {
public:
    /// The current look sensitivity (the stored "Sensitivity", 2 when none is stored).
    static float& Sensitivity() { return Kept().sensitivity; }

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        float sensitivity = 2.0f;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
