#pragma once
// Shows the next house advert of a named slot in the child image; an advert for
// this very game is never shown, the slot's "FallBack" twin is asked instead.
#include <memory>
#include <string>

#include "ads/VmHouseAd.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Texture;
class VmHouseAdManager;

class VmAdRenderer : public Component {
public:
    std::string slotName;
    VmHouseAdRef advert;
    /// While there is no advert, a new list is asked for at most this often, so an
    /// empty slot does not keep calling the server.
    static constexpr double retrySeconds = 60.0;

    void OnSwitchedOn() override;
    void OnSwitchedOff() override;
    void OnDestroy() override { OnSwitchedOff(); }
    void Update() override;

    void GetAdvert();
    void SetAdvert(VmHouseAdRef ad);
    void Close();
    void Click();
    /// The texture now shown (null before an advert with an image is set).
    const std::shared_ptr<Texture>& ShownTexture() const { return shown_; }

private:
    void Listen(bool on);

    std::shared_ptr<Texture> shown_;
    double lastRetry_ = -1.0;
    // While shown, a list or an image that arrives is looked at at once (without a new request).
    ObjectRef<VmHouseAdManager> listenedTo_;
    int fetchedId_ = 0;
    int imageId_ = 0;
};

}  // namespace emberloft
