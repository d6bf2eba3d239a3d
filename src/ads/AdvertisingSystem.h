#pragma once
// The distribution platform's advert requests: each is a call of the named method on
// the application's running activity. A failed call is ignored (its result says so).
#include <string>

namespace emberloft::AdvertisingSystem {

bool ADShowKaiPing();
bool ADShowBanner();
bool ADShowReward(const std::string& award);
bool ADShowNative(bool apply);
bool ADShowNative_IntervalTime();
bool ADShowNative_IntervalNumber();
bool ADShowChaPing();
bool ADShowQuit();
bool ADShowMoreExciting();
bool ADShowMobileType();
bool YinSiZhengCe();
bool SignoutOnlyAccount();
bool Btn_DisableShowBanner();
bool Btn_EnableShowBanner();
bool Btn_CloseNativeAd();
bool CloseAD();
bool OpenAD();
/// The activity's static "platformName" text, when it has one.
std::string PlatformName();

}  // namespace emberloft::AdvertisingSystem
