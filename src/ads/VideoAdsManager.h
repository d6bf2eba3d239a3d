#pragma once
// Facade over rewarded videos. A request goes through the advert layer's reward
// exchange; a granted video comes back as OnVideoWatched with its identifier.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/native/NativeBridge.h"
#include "platform/scene/Component.h"

namespace emberloft {

class VideoAdsManager : public Component, public NativeMessageReceiver {
public:
    static constexpr const char* objectName = "VmVideoManager";

    Event<const std::string&> OnVideoWatched;
    Event<> OnVideoShown;
    Event<> OnVideoDismissed;
    Event<const std::string&> NoVideoAvailable;
    std::string m_lastZone;
    /// Identifiers asked for and granted in this run, in order (for run reports).
    std::vector<std::string> requested;
    std::vector<std::string> granted;

    virtual void Create() {}
    virtual void SetVideoKey(const std::string&) {}
    virtual bool VideoAvailable(const std::string&) { return false; }
    /// The grant may arrive within this call (no advert layer ready).
    virtual void ShowVideo(const std::string& videoId);

    void NoAdAvailable(std::string_view);
    void VideoShown(std::string_view);
    void VideoDismissed(std::string_view);
    bool ReceiveNativeMessage(std::string_view method, std::string_view text) override;
};

}  // namespace emberloft
