#pragma once
// A button that earns something through a rewarded video; once earned (1 stored under
// its key) the button goes away. A Guid key is new on every run.
#include <string>

#include "platform/scene/Component.h"

namespace emberloft {

enum class AdKeyType { Guid = 0, ParentName = 1, Input = 2 };

class ADButton : public Component {
public:
    std::string key;
    AdKeyType adKeyType = AdKeyType::Guid;

    void UnlockRewardAD();
    /// A random identifier text (8-4-4-4-12 hexadecimal digits).
    static std::string NewGuid();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace emberloft
