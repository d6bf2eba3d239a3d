#pragma once
// An interstitial when the object carrying this is enabled.
#include "platform/scene/Component.h"

namespace emberloft {

class GameOver : public Component {
protected:
    void OnSwitchedOn() override;
};

}  // namespace emberloft
