/*
 * Sends a video request to the advert layer's reward panel and reports the outcome as events.
 * ShowVideo passes a callback that records the grant and raises OnVideoWatched, while native
 * messages, matched by method name, raise the other events.
 */
#include "ads/VideoAdsManager.h"

#include "ads/AdEmpty.h"
#include "platform/core/Log.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

void VideoAdsManager::ShowVideo(const std::string& videoId) {
    Log::Message("激励");
    // Recorded before the layer is checked, so requested also holds videos that could not be
    // offered.
    requested.push_back(videoId);
    AdEmpty* layer = AdEmpty::Get();
    if (!layer) {
        Log::Warning("VideoAdsManager: no advert layer for video " + videoId);
        return;
    }
    // The callback may run after this component is gone, so it holds a reference that it checks,
    // not a bare this.
    ObjectRef<VideoAdsManager> self(this);
    layer->ShowRewardPanel("", [self, videoId] {
        VideoAdsManager* v = self.Get();
        if (!v) return;
        // Set before the event, so listeners that read m_lastZone see the video just granted.
        v->m_lastZone = videoId;
        v->granted.push_back(videoId);
        v->OnVideoWatched.Invoke(v->m_lastZone);
    });
}

void VideoAdsManager::NoAdAvailable(std::string_view) { NoVideoAvailable.Invoke(m_lastZone); }
void VideoAdsManager::VideoShown(std::string_view) { OnVideoShown.Invoke(); }
void VideoAdsManager::VideoDismissed(std::string_view) { OnVideoDismissed.Invoke(); }

bool VideoAdsManager::ReceiveNativeMessage(std::string_view method, std::string_view text) {
    if (method == "NoAdAvailable") NoAdAvailable(text);
    else if (method == "VideoShown") VideoShown(text);
    else if (method == "VideoDismissed") VideoDismissed(text);
    else return false;
    // True means the method name was known; an unknown name returned false above.
    return true;
}

}  // namespace emberloft
