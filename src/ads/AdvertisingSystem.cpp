/*
 * Turns each advert or platform request into one call on the running activity, by method name,
 * through the native bridge. The functions keep no state and need no order among themselves. The
 * name sent is a plain string, so it must match the activity's method exactly; several differ from
 * the C++ name.
 */
#include "ads/AdvertisingSystem.h"

#include <vector>

#include "platform/native/NativeBridge.h"

namespace emberloft::AdvertisingSystem {

namespace {
// True means only that the bridge returned a value for the call. The value itself is dropped, so
// true does not say that an advert appeared.
bool Request(std::string_view method, std::vector<NativeValue> args = {}) {
    return Native::Bridge().Call(Native::currentActivity, method, args).has_value();
}
}  // namespace

bool ADShowKaiPing() { return Request("ADShowKaiPing"); }
bool ADShowBanner() { return Request("ADShowBanner"); }
bool ADShowReward(const std::string& award) { return Request("ADShowReward", {award}); }
bool ADShowNative(bool apply) { return Request("ADShowNative", {apply}); }
bool ADShowNative_IntervalTime() { return Request("ADShowNative_IntervalTime"); }
bool ADShowNative_IntervalNumber() { return Request("ADShowNative_IntervalNumber"); }
bool ADShowChaPing() { return Request("ADShowChaPing"); }
bool ADShowQuit() { return Request("ADShowQuit"); }
bool ADShowMoreExciting() { return Request("ADShowMoreExciting"); }
bool ADShowMobileType() { return Request("ADShowMobileType"); }
bool YinSiZhengCe() { return Request("YinSiZhengCe"); }
bool SignoutOnlyAccount() { return Request("SignOutOnlyAccount"); }
bool Btn_DisableShowBanner() { return Request("DisableShowBanner"); }
bool Btn_EnableShowBanner() { return Request("EnableShowBanner"); }
bool Btn_CloseNativeAd() { return Request("DestroyNativeAd"); }
bool CloseAD() { return Request("CloseAD"); }
bool OpenAD() { return Request("OpenAD"); }

// Reads a static field instead of calling a method. A missing text and an empty one both come back
// as "".
std::string PlatformName() {
    return Native::Bridge().StaticText(Native::currentActivity, "platformName").value_or("");
}

}  // namespace emberloft::AdvertisingSystem
