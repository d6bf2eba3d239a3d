#pragma once
// The registry of the facades over native services. Each facade is a component on
// a root object of a fixed name, made on first use (the forwarding forms are built);
// one already in the scene under that name (a test's own facade, say) is used as it is.
// Also the keys resource "Keys" (JSON) and its lookups.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/NativeBridge.h"

namespace emberloft {

class AdMob;
class AdMobConsent;
class GoogleAnalytics;
class NativeManager;
class VideoAdsManager;
class VmConsentManager;
class VmHouseAdManager;

class PluginInterface {
public:
    /// The advert network's publisher identifier (prefix, hyphen, 16 digits); this
    /// build has no advert network account, so it is a placeholder of the right form.
    static constexpr std::string_view PublisherID = "pub-0000000000000000";
    static constexpr const char* consentPlayerPref = "VmPrivacyConsent";
    static constexpr const char* gdprPlayerPref = "VmGDPR";
    /// The built-in text resource holding the keys document.
    static constexpr const char* keysResource = "Keys.json";

    static AdMob* AdmobInstance();
    static VideoAdsManager* VideoAdsInstance();
    static GoogleAnalytics* GoogleAnalyticsInstance();
    static VmConsentManager* VmConsentInstance();
    static AdMobConsent* AdmobConsentInstance();
    static NativeManager* NativeInstance();
    static VmHouseAdManager* HouseAdInstance();

    /// The text at a "/" path of the keys document; a missing path or a value that is
    /// not text is an error of the keys resource: logged, and an empty text returned.
    static std::string GetKey(std::string_view path);
    /// The array at a path, each element as text (strings as they are, other values as
    /// JSON); empty, with an error logged, when the path is missing or not an array.
    static std::vector<std::string> GetArray(std::string_view path);
    static std::string GetPackageName() { return GetKey("BaseLibrary/AndroidPackage"); }
    /// (Re)reads the keys resource; false (logged) when it is missing or not JSON.
    static bool LoadKeys();
    /// Forgets the loaded keys, so the next lookup reads the resource again.
    static void UnloadKeys();

    /// Calls a method on the instance of a native class through the bridge (the game
    /// itself goes through the facades instead); the
    /// failure of a call is its result (nullopt), never an exception.
    static std::optional<NativeValue> CallNativeCode(std::string_view nativeClass, std::string_view functionName,
                                                     const std::vector<NativeValue>& args);
    /// The same for a static method of the class.
    static std::optional<NativeValue> CallStaticNativeCode(std::string_view nativeClass, std::string_view functionName,
                                                           const std::vector<NativeValue>& args);

    /// Whether the internet is reachable (interstitials need it); reachable unless told otherwise.
    static inline std::function<bool()> InternetReachable = [] { return true; };
};

}  // namespace emberloft
