#pragma once
// Facade over banner and interstitial adverts. The base keeps the banner flags and
// shows nothing; AdMobAndroid forwards to the native advert plugin.
#include <string>
#include <string_view>

#include "ads/VmAdPositionConfiguration.h"
#include "platform/native/NativeBridge.h"
#include "platform/scene/Component.h"

namespace emberloft {

class AdMob : public Component, public NativeMessageReceiver {
public:
    static constexpr const char* objectName = "AdMobManager";

    VmAdPositionConfiguration m_BannerConfig = VmAdPositionConfiguration::eAdConfigBottomCenter;
    float bannerHeight = 0.0f;
    bool bannerShown = false;
    bool temporarilyHideBanner = false;

    float adOffset() const { return bannerHeight * 0.5f; }

    virtual bool IsBannerShowing() { return true; }
    virtual void SetApplicationID(const std::string& key) {}
    virtual void CreateBanner(const std::string& key) {}
    virtual void ShowBannerWithConfiguration(VmAdPositionConfiguration config);
    virtual void SetBannerConfiguration(VmAdPositionConfiguration config) { m_BannerConfig = config; }
    virtual void ShowBanner();
    virtual void HideBanner() { bannerShown = false; }
    virtual void TemporarilyHideBanner() { temporarilyHideBanner = true; }
    virtual float GetBannerHeight() { return 0.0f; }
    virtual void CreateInterstitial(const std::string& key) {}
    virtual bool IsInterstitialReady() { return false; }
    virtual void ShowIntersitial() {}
    virtual void RefreshBanner() {}
    virtual void SetConsent() {}

    /// Hides the banner, makes sure the consent facade exists, and sets the keys and
    /// the banner position up from the keys resource.
    void Create();

    // Messages from the native side.
    void OnInterstitialFailedToShow(std::string_view error);
    void OnInterstitialOpened() {}
    bool ReceiveNativeMessage(std::string_view method, std::string_view text) override;

protected:
    /// Starts the banner status check: every 5 s of real time the flag follows the native side.
    void OnAdded() override;

private:
    Routine BannerStatus();
};

/// Forwards to the native advert plugin.
class AdMobAndroid : public AdMob {
public:
    static constexpr std::string_view nativeClass = "com.velmora.gameplugins.admob.AdMobManager";

    bool IsBannerShowing() override;
    void SetApplicationID(const std::string& key) override;
    void CreateBanner(const std::string& key) override;
    void SetBannerConfiguration(VmAdPositionConfiguration config) override;
    void ShowBanner() override;
    void HideBanner() override;
    void TemporarilyHideBanner() override;
    float GetBannerHeight() override;
    void CreateInterstitial(const std::string& key) override;
    bool IsInterstitialReady() override { return false; }
    void ShowIntersitial() override;
    void RefreshBanner() override {}
    void SetConsent() override;

protected:
    void OnAdded() override;
};

}  // namespace emberloft
