// The placement components: MenuAdManager, ShowBannerWhenActive, AdAdjuster, GameOver.
#include "ads/AdAdjuster.h"
#include "ads/AdEmpty.h"
#include "ads/AdMob.h"
#include "ads/GameOver.h"
#include "ads/GoogleAnalytics.h"
#include "ads/MenuAdManager.h"
#include "ads/PluginInterface.h"
#include "ads/ShowBannerWhenActive.h"
#include "ads/VideoAdsManager.h"
#include "ads/VmHouseAdManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

// ------------------------------------------------------------ MenuAdManager

void MenuAdManager::OnAdded() {
    // The advert facade is set up before analytics->Create(), which fetches the same facade again
    // to give it the application key.
    if (AdMob* ads = PluginInterface::AdmobInstance()) ads->Create();
    // The returned pointer is not needed; the call makes sure that the video facade exists in the
    // scene.
    PluginInterface::VideoAdsInstance();
    if (VmHouseAdManager* houseAds = PluginInterface::HouseAdInstance()) houseAds->Create();
    if (GoogleAnalytics* analytics = PluginInterface::GoogleAnalyticsInstance()) analytics->Create();
}

void MenuAdManager::Update() {
    if (!waitingForPopup_) return;
    PreferenceStore* prefs = PreferenceStore::Current();
    // Polled every frame until the key exists; a store that is not there yet just means another
    // try next frame. Only the key's presence counts, not its value.
    if (!prefs || !prefs->HasKey(popupShownPref)) return;
    // Cleared before showing, so the banner is requested once from here and later frames return at
    // the top.
    waitingForPopup_ = false;
    ShowBanner();
}

void MenuAdManager::ShowBanner() {
    hideBanner = false;
    if (AdMob* ads = PluginInterface::AdmobInstance())
        ads->ShowBannerWithConfiguration(VmAdPositionConfiguration::eAdConfigBottomCenter);
}

void MenuAdManager::HideBanner() {
    hideBanner = true;
    if (AdMob* ads = PluginInterface::AdmobInstance()) ads->HideBanner();
}

void MenuAdManager::OnDestroy() {
    // Takes the banner down with this component. It calls the facade directly because the
    // hideBanner flag no longer matters.
    if (AdMob* ads = PluginInterface::AdmobInstance()) ads->HideBanner();
}

// ---------------------------------------------------- ShowBannerWhenActive

void ShowBannerWhenActive::Update() {
    if (!showBanner) return;
    // The flag is a one-time request: it is used up even when ShowBanner returns early for VR
    // mode, so it must be set again to ask again.
    showBanner = false;
    ShowBanner();
}

void ShowBannerWhenActive::ShowBanner() {
    // The first test guards against an empty std::function, which would throw when called. In VR
    // mode the hidden flag stays as it was.
    if (VrModeOn && VrModeOn()) return;
    hidden = false;
    if (AdMob* ads = PluginInterface::AdmobInstance())
        ads->ShowBannerWithConfiguration(VmAdPositionConfiguration::eAdConfigTopCenter);
}

void ShowBannerWhenActive::HideBanner() {
    hidden = true;
    if (AdMob* ads = PluginInterface::AdmobInstance()) ads->HideBanner();
}

void ShowBannerWhenActive::OnSwitchedOff() { HideBanner(); }

// --------------------------------------------------------------- AdAdjuster

void AdAdjuster::Update() {
    timeSinceCheck += Time::deltaTime();
    // Until the interval is reached only the timer grows. It then restarts from zero, so time
    // beyond the interval is not carried over.
    if (timeSinceCheck < static_cast<float>(timeBetweenChecks)) return;
    timeSinceCheck = 0.0f;
    Adjust();
}

void AdAdjuster::Adjust() {
    RectTransform* rt = element.Get();
    // Without an assigned element, the component's own object is tried.
    if (!rt) rt = FindComponent<RectTransform>();
    if (!rt) return;
    float pixels = 0.0f;
    // A ScreenHeight hook takes precedence; the main camera is asked only when no hook is set, not
    // when the hook returns 0.
    if (ScreenHeight) pixels = ScreenHeight();
    else if (Camera* cam = Camera::main()) pixels = cam->pixelSize().y;
    if (pixels <= 0.0f) return;  // no screen yet: nothing to keep clear of
    AdMob* ads = PluginInterface::AdmobInstance();
    // Converts the banner height from screen pixels to units of a 480-high layout: a 100-pixel
    // banner on a 1920-pixel screen gives 100 * (480 / 1920) = 25. Without an advert facade the
    // offset is 0.
    float y = (ads ? ads->GetBannerHeight() : 0.0f) * (480.0f / pixels);
    if (belowAd) y = -y;
    // Replaces the whole offset, so an x value set elsewhere on this element is lost at each
    // adjustment.
    rt->anchorOffset = {0.0f, y};
}

// ----------------------------------------------------------------- GameOver

void GameOver::OnSwitchedOn() {
    Log::Message("游戏结束");
    // Without an advert layer only the log line above remains.
    if (AdEmpty* layer = AdEmpty::Get()) layer->ADShowChaPing();
}

}  // namespace emberloft
