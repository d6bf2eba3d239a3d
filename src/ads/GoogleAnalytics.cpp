/*
 * Passes analytics calls on to the native plugin through the bridge and hands the advert
 * application key to the advert facade. Both keys come from the keys document, and the bridge's
 * results are ignored, so a failed event goes unnoticed by the caller.
 */
#include "ads/GoogleAnalytics.h"

#include "ads/AdMob.h"
#include "ads/PluginInterface.h"

namespace emberloft {

void GoogleAnalytics::Create() {
    if (AdMob* ads = PluginInterface::AdmobInstance())
        ads->SetApplicationID(PluginInterface::GetKey("AdMob/AndroidApplicationKey"));
}

// Runs when the component is added, handing the plugin the activity name first and the analytics
// key second. GetKey returns an empty text for a missing key, and the call is still made with it.
void GoogleAnalyticsAndroid::OnAdded() {
    Native::Bridge().Call(nativeClass, "getInstance",
                          {std::string(Native::currentActivity),
                           PluginInterface::GetKey("GoogleAnalytics/AndroidAnalyticsKey")});
}

void GoogleAnalyticsAndroid::LogEvent(const std::string& category, const std::string& action,
                                      const std::string& opt_label, std::int64_t opt_value) {
    Native::Bridge().Call(nativeClass, "logEvent", {category, action, opt_label, opt_value});
}

void GoogleAnalyticsAndroid::LogPageView(const std::string& page) {
    Native::Bridge().Call(nativeClass, "logPageView", {page});
}

void GoogleAnalyticsAndroid::Dispatch() { Native::Bridge().Call(nativeClass, "dispatch", {}); }

}  // namespace emberloft
