#pragma once
// Keeps `focused` equal to whether the application has input focus (the walking
// controller ignores look and move input without it).
#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"

namespace emberloft {

class DetectFocus : public Component {
public:
    static bool& focused() { return HostContext::Current().Part<PerHost>().focused; }

protected:
    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();
    struct PerHost {
        bool focused = true;
    };
};

}  // namespace emberloft
