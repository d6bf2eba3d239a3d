/*
 * Hands notification and store requests to the native plugin, after an activity name sent when the
 * component is added. Results of the calls are ignored.
 */
#include "ads/NativeManager.h"

#include "platform/native/NativeBridge.h"

namespace emberloft {

void NativeManagerAndroid::OnAdded() {
    Native::Bridge().Call(nativeClass, "getInstance", {std::string(Native::currentActivity)});
}

void NativeManagerAndroid::CancelNotifications() { Native::Bridge().Call(nativeClass, "clearNotifications", {}); }

void NativeManagerAndroid::SetNotification(DateTime when, const std::string& title, const std::string& contents) {
    // A time exactly one minute ahead is dropped too: with now at 12:00:00, 12:01:00 returns here
    // and 12:01:01 goes on.
    if (when <= now() + std::chrono::minutes(1)) return;
    // Fractions are cut, so 100.9 seconds becomes 100, sent as the text "100".
    const auto seconds = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
    Native::Bridge().Call(nativeClass, "startNotification",
                          {std::to_string(seconds), title, contents, std::int64_t{0}});
}

void NativeManagerAndroid::OpenStoreToApp(const std::string& app) {
    Native::Bridge().Call(nativeClass, "openStoreToApp", {app});
}

void NativeManagerAndroid::OpenStoreToRate() { Native::Bridge().Call(nativeClass, "openStoreToRate", {}); }

}  // namespace emberloft
