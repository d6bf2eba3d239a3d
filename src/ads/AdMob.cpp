/*
 * Keeps track of whether a banner is shown and forwards advert requests to the native plugin. The
 * base class only changes the flags; AdMobAndroid overrides the steps with bridge calls and uses
 * the same flags to leave out calls that would change nothing. Create runs the setup through those
 * virtual steps, and a routine started in OnAdded keeps refreshing bannerShown.
 */
#include "ads/AdMob.h"

#include <string>

#include "ads/AdMobConsent.h"
#include "ads/PluginInterface.h"
#include "platform/core/Log.h"

namespace emberloft {

// ------------------------------------------------------------------ base

void AdMob::ShowBannerWithConfiguration(VmAdPositionConfiguration config) {
    // Both calls are virtual, and the position goes first so that the banner appears in the right
    // place.
    SetBannerConfiguration(config);
    ShowBanner();
}

void AdMob::ShowBanner() {
    bannerShown = true;
    temporarilyHideBanner = false;
}

void AdMob::Create() {
    HideBanner();
    PluginInterface::AdmobConsentInstance();
    SetApplicationID(PluginInterface::GetKey("AdMob/AndroidApplicationKey"));
    CreateBanner(PluginInterface::GetKey("AdMob/AndroidBannerKey"));
    CreateInterstitial(PluginInterface::GetKey("AdMob/AndroidInterstitialKey"));
    // The position is sent last, once CreateBanner has set up the banner it applies to.
    SetBannerConfiguration(m_BannerConfig);
}

void AdMob::OnInterstitialFailedToShow(std::string_view error) {
    Log::Message("interstitial failed to load: " + std::string(error));
}

// Returns false for a message it does not know, so the caller can tell that nobody here took it.
bool AdMob::ReceiveNativeMessage(std::string_view method, std::string_view text) {
    if (method == "OnInterstitialFailedToShow") {
        OnInterstitialFailedToShow(text);
        return true;
    }
    if (method == "OnInterstitialOpened") {
        OnInterstitialOpened();
        return true;
    }
    return false;
}

void AdMob::OnAdded() { StartRoutine(BannerStatus()); }

Routine AdMob::BannerStatus() {
    while (true) {
        // The wait comes first, so the flag set during setup stands for the first 5 s.
        co_await RealSeconds{5.0f};
        bannerShown = IsBannerShowing();
    }
}

// --------------------------------------------------------------- native

namespace {
std::optional<NativeValue> Call(std::string_view method, std::vector<NativeValue> args = {}) {
    return Native::Bridge().Call(AdMobAndroid::nativeClass, method, args);
}
}  // namespace

// The plugin gets the activity before the base class starts the status routine, which calls into
// the plugin.
void AdMobAndroid::OnAdded() {
    Native::Bridge().Call(nativeClass, "getInstance", {std::string(Native::currentActivity)});
    AdMob::OnAdded();
}

// The native plugin answers whether a banner shows through its "hideBanner" call.
bool AdMobAndroid::IsBannerShowing() { return Native::AsBool(Call("hideBanner")).value_or(false); }

void AdMobAndroid::SetApplicationID(const std::string& key) { Call("setApplicationID", {key}); }

void AdMobAndroid::CreateBanner(const std::string& key) {
    Call("setBannerKeyAndInitialize", {key, std::string("SMART_BANNER")});
}

void AdMobAndroid::SetBannerConfiguration(VmAdPositionConfiguration config) {
    // The position crosses the bridge as the enum's integer value, so renumbering the enum changes
    // what the plugin receives.
    Call("setBannerAdConfiguration", {static_cast<std::int64_t>(config)});
}

void AdMobAndroid::ShowBanner() {
    // A banner hidden for a while has both flags set and so passes this test; only one that is
    // already visible is skipped.
    if (bannerShown && !temporarilyHideBanner) return;
    bannerShown = true;
    temporarilyHideBanner = false;
    Call("showBanner");
}

void AdMobAndroid::HideBanner() {
    if (!bannerShown) return;
    bannerShown = false;
    Call("hideBanner");
}

// Sends the same native call as HideBanner, but leaves bannerShown set. That lets a second call be
// skipped while ShowBanner can still bring the banner back.
void AdMobAndroid::TemporarilyHideBanner() {
    if (!bannerShown || temporarilyHideBanner) return;
    temporarilyHideBanner = true;
    Call("hideBanner");
}

// The height is 0 without a shown banner, and also when the plugin gives no integer answer.
float AdMobAndroid::GetBannerHeight() {
    if (!bannerShown) return 0.0f;
    return static_cast<float>(Native::AsInt(Call("getBannerHeight")).value_or(0));
}

void AdMobAndroid::CreateInterstitial(const std::string& key) { Call("setInterstitialKeyAndInitialize", {key}); }

void AdMobAndroid::ShowIntersitial() {
    // The check is optional: with no hook set, the request is sent.
    if (PluginInterface::InternetReachable && !PluginInterface::InternetReachable()) return;
    Call("showInterstitial");
}

void AdMobAndroid::SetConsent() {
    AdMobConsent* consent = PluginInterface::AdmobConsentInstance();
    // Without a consent object the plugin is told true, the same default Consent gives when no
    // answer is stored.
    Call("setConsent", {consent ? consent->Consent() : true});
}

}  // namespace emberloft
