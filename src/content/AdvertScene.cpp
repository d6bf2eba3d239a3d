/*
 * Creates the scene's prompt and advert objects, links the player with the video facade and writes
 * the state of both into a report. Requests leave the player through showVideo, and rewards come
 * back through OnVideoWatched to VideoWatched. The report reads the same shared instances that the
 * build step asks for.
 */
#include "content/AdvertScene.h"

#include "ads/AdEmpty.h"
#include "ads/PluginInterface.h"
#include "ads/VideoAdsManager.h"
#include "platform/native/DesktopAdvertLayer.h"
#include "platform/native/DesktopNativeSide.h"
#include "game/PlayerController.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Scene.h"
#include "platform/store/JsonValue.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft {

namespace {
const char* TypeName(VmMsgBoxType t) {
    switch (t) {
        case VmMsgBoxType::YES_NO: return "YES_NO";
        case VmMsgBoxType::OK: return "OK";
        case VmMsgBoxType::COUNTDOWN: return "COUNTDOWN";
        case VmMsgBoxType::ADVERT: return "ADVERT";
    }
    return "?";
}
}  // namespace

void BuildAdvertParts(Scene& scene, const AdvertSceneOptions& options) {
    // Every prompt of the game goes through this one box.
    if (!VmMessageBox::_Instance()) VmMessageBoxTemplate::Create();
    AdEmpty::Get();
    PluginInterface::VideoAdsInstance();
    // The flag alone isn't enough, since the layer needs a native side to attach to; when Create
    // yields null, nothing is attached.
    if (options.desktopLayer && options.nativeSide) {
        if (DesktopAdvertLayer* layer = DesktopAdvertLayer::Create()) options.nativeSide->SetAdvertLayer(layer);
    }
}

void FillAdvertReport(JsonValue& report) {
    VmMessageBox* box = VmMessageBox::_Instance();
    if (box && VmMessageBox::IsShowingDialog() && box->m_CurrentMessage) {
        JsonValue& shown = report["message_box"];
        shown["type"] = TypeName(box->m_CurrentMessage->MsgType);
        shown["title"] = box->m_CurrentMessage->Title;
    } else {
        // An explicit null keeps the key in the report when no box shows or the box has no current
        // message.
        report["message_box"] = nullptr;
    }
    JsonValue& videos = report["videos"];
    // Both arrays are made before the facade is looked up, so without one the report still holds
    // two empty lists.
    videos["requested"] = JsonValue::MakeArray();
    videos["granted"] = JsonValue::MakeArray();
    if (VideoAdsManager* v = PluginInterface::VideoAdsInstance()) {
        for (const std::string& id : v->requested) videos["requested"].Push(id);
        for (const std::string& id : v->granted) videos["granted"].Push(id);
    }
    report["advert_layer"] = AdEmpty::Instance() && AdEmpty::Instance()->AdTag ? "desktop" : "none";
}

void ConnectPlayerVideos(PlayerController& player) {
    VideoAdsManager* videos = PluginInterface::VideoAdsInstance();
    if (!videos) return;
    // The facade is fetched again on each request instead of captured, so a request made when
    // there is none does nothing.
    player.showVideo = [](const std::string& id) {
        if (VideoAdsManager* v = PluginInterface::VideoAdsInstance()) v->ShowVideo(id);
    };
    // Both live in the scene; the handle keeps a reward after the player is gone harmless.
    videos->OnVideoWatched.Subscribe([p = ObjectRef<PlayerController>(&player)](const std::string& id) {
        if (PlayerController* pc = p.Get()) pc->VideoWatched(id);
    });
}

}  // namespace emberloft
