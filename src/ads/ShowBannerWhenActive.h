#pragma once
// Shows the top banner when asked (showBanner), except in VR mode; hides it when disabled.
#include <functional>

#include "platform/scene/Component.h"

namespace emberloft {

class ShowBannerWhenActive : public Component {
public:
    bool showBanner = false;
    bool hidden = false;

    /// Whether VR mode is on (the VR screen sets this up); off unless told otherwise.
    static inline std::function<bool()> VrModeOn = [] { return false; };

    void ShowBanner();
    void HideBanner();

protected:
    void Update() override;
    void OnSwitchedOff() override;
};

}  // namespace emberloft
