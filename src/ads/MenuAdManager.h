#pragma once
// Sets the advert facades up and shows the bottom banner once the first-start
// privacy popup has been answered ("GDPR Popup Shown" stored).
#include "platform/scene/Component.h"

namespace emberloft {

class MenuAdManager : public Component {
public:
    static constexpr const char* popupShownPref = "GDPR Popup Shown";

    bool hideBanner = true;

    void ShowBanner();
    void HideBanner();

protected:
    void OnAdded() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool waitingForPopup_ = true;
};

}  // namespace emberloft
