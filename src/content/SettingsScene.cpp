/*
 * Creates the settings object, fills in its addresses and its ways out to the plugins and the
 * desktop, then builds the visible screen around it. The addresses must be in place before the
 * screen is built, because the screen decides from them which link buttons to show. Video muting
 * is connected in a separate, later call, and the report reads whatever settings the scene holds.
 */
#include "content/SettingsScene.h"

#include "content/SettingsScreen.h"

#include <string>

#include "ads/AdMobConsent.h"
#include "ads/PluginInterface.h"
#include "ads/VideoAdsManager.h"
#include "platform/native/DesktopNativeSide.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/JsonValue.h"
#include "ui/SettingsController.h"
#include "ui/SettingsMenu.h"

namespace emberloft {

SettingsController* BuildSettings(Scene& scene, Camera* gameCamera, DesktopNativeSide* nativeSide, bool inGame) {
    auto* settings = scene.CreateObject("Settings")->CreateComponent<SettingsController>();
    settings->gameCamera = gameCamera;
    // Addresses are settings of the build; empty ones leave their link out.
    settings->supportAddress = PluginInterface::GetKey("Settings/SupportAddress");
    settings->privacyPolicyPage = PluginInterface::GetKey("Settings/PrivacyPolicyPage");
    settings->termsOfServicePage = PluginInterface::GetKey("Settings/TermsOfServicePage");
    settings->consentConfigAddress = PluginInterface::GetKey("Settings/ConsentConfigAddress");
    // With no reachability check installed, the network counts as reachable.
    settings->internetReachable = [] { return !PluginInterface::InternetReachable || PluginInterface::InternetReachable(); };
    settings->setConsent = [](const std::string& consent) {
        // The facade is looked up at each call, so it may be made after the settings; while there
        // is none, the answer is not passed on.
        if (AdMobConsent* facade = PluginInterface::AdmobConsentInstance()) facade->SetConsent(consent);
    };
    // The callback keeps a plain pointer, so the native side must outlive the settings.
    if (nativeSide) settings->openLink = [nativeSide](const std::string& url) { return nativeSide->OpenUrl(url); };
    SettingsScreen screen = BuildSettingsScreen(*settings, gameCamera, inGame);
    // The title has its own settings button.
    if (!inGame && screen.menu) {
        if (SceneObject* open = screen.menu->openButton.Get()) open->SetActive(false);
        // The reference is dropped too, so the menu no longer holds the hidden button.
        screen.menu->openButton = nullptr;
    }
    return settings;
}

void ConnectSettingsVideos(SettingsController& settings) {
    // Without a facade nothing is subscribed, so call this once it exists.
    if (VideoAdsManager* videos = PluginInterface::VideoAdsInstance()) {
        // Both live in the scene and may go in either order: the handle makes a late event harmless.
        ObjectRef<SettingsController> ref(&settings);
        videos->OnVideoShown.Subscribe([ref] {
            if (SettingsController* s = ref.Get()) s->MuteForVideo();
        });
        videos->OnVideoDismissed.Subscribe([ref] {
            if (SettingsController* s = ref.Get()) s->UnmuteForVideo();
        });
    }
}

void FillSettingsReport(Scene& scene, JsonValue& report) {
    SettingsController* settings = scene.FindComponentInScene<SettingsController>();
    if (!settings) return;
    report["quality"] = settings->quality;
    report["sound_on"] = settings->isSoundOn;
    JsonValue& vr = report["vr"];
    Host* host = Host::Current();
    vr["on"] = host && host->vrEnabled();
    vr["device"] = host ? host->vrDevice() : std::string();
    // Left out of the report when the camera is gone.
    if (Camera* cam = settings->gameCamera.Get()) vr["field_of_view"] = cam->fieldOfView;
}

}  // namespace emberloft
