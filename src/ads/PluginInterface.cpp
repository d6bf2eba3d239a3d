/*
 * Finds or builds the native-service facades on demand and answers lookups in the keys document.
 * Each accessor goes through FindOrCreate with its own cached reference, and each lookup goes
 * through Walk, which loads the document when none is held. References and document live together
 * in one state object per host, so nothing here is a plain global. Callers must expect a null
 * facade while no scene exists.
 */
#include "ads/PluginInterface.h"

#include <algorithm>
#include <memory>

#include "ads/AdMob.h"
#include "ads/AdMobConsent.h"
#include "ads/GoogleAnalytics.h"
#include "ads/NativeManager.h"
#include "ads/VideoAdsManager.h"
#include "ads/VmHouseAdManager.h"
#include "ads/VmConsentManager.h"
#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/store/JsonValue.h"

namespace emberloft {

namespace {
// Finds the facade on its named root object, or makes both; null without a scene.
template <class Facade, class Built = Facade>
Facade* FindOrCreate(ObjectRef<Facade>& cache) {
    // A cached facade is returned without looking at the scene; an empty reference falls through
    // to the search.
    if (Facade* f = cache.Get()) return f;
    Scene* scene = Scene::Current();
    // Nothing is cached here, so a later call tries again once a scene exists.
    if (!scene) return nullptr;
    SceneObject* o = nullptr;
    for (const auto& root : scene->roots())
        if (root->name() == Facade::objectName && !root->IsDestroying()) {
            // The first matching root wins. An object already being destroyed is skipped, since a
            // facade on it would soon be gone.
            o = root.get();
            break;
        }
    if (!o) o = scene->CreateObject(Facade::objectName);
    Facade* f = o->FindComponent<Facade>();
    // Built is the concrete class to make and Facade the type looked up, so an existing facade is
    // kept and Built is made only when none is found. Built must derive from Facade.
    if (!f) f = o->CreateComponent<Built>();
    cache = f;
    return f;
}

// What the plugin layer keeps per host: the facades found or made, and the parsed keys
// document (null until loaded, or when it could not be).
struct PluginState {
    ObjectRef<AdMob> admob;
    ObjectRef<VideoAdsManager> videos;
    ObjectRef<GoogleAnalytics> analytics;
    ObjectRef<VmConsentManager> consent;
    ObjectRef<AdMobConsent> admobConsent;
    ObjectRef<NativeManager> native;
    ObjectRef<VmHouseAdManager> houseAds;
    std::unique_ptr<JsonValue> keys;
};
// Looked up through the current host on each call; holding the reference across a change of host
// would mix their state.
PluginState& Kept() { return HostContext::Current().Part<PluginState>(); }
std::unique_ptr<JsonValue>& Keys() { return Kept().keys; }

// Walks the document along a "/" path; null when a level is missing.
const JsonValue* Walk(std::string_view path, bool logLevels) {
    // Loads on first use. After a failed load nothing is held, so the next lookup reads the
    // resource again and logs the error again.
    if (!Keys() && !PluginInterface::LoadKeys()) return nullptr;
    const JsonValue* node = Keys().get();
    std::size_t start = 0;
    while (start <= path.size()) {
        // The last part has no "/" after it; find then gives npos, and min turns that into the
        // path's length. For "AdMob/AndroidApplicationKey" (27 characters) the parts end at 5 and
        // 27, then start becomes 28 and the loop stops.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part(path.substr(start, end - start));
        node = node->Find(part);
        if (!node) return nullptr;
        if (logLevels) Log::Message("PluginInterface: " + part + " = " + Log::Clip(node->Dump()));
        start = end + 1;
    }
    // Points into the kept document, so it is valid only until LoadKeys or UnloadKeys runs; the
    // callers copy what they need before returning.
    return node;
}
}  // namespace

AdMob* PluginInterface::AdmobInstance() {
    return FindOrCreate<AdMob, AdMobAndroid>(Kept().admob);
}

// Names no separate class to build, so the facade class itself is made; the same holds for the
// video facade.
VmHouseAdManager* PluginInterface::HouseAdInstance() {
    return FindOrCreate(Kept().houseAds);
}

VideoAdsManager* PluginInterface::VideoAdsInstance() {
    return FindOrCreate(Kept().videos);
}

GoogleAnalytics* PluginInterface::GoogleAnalyticsInstance() {
    return FindOrCreate<GoogleAnalytics, GoogleAnalyticsAndroid>(Kept().analytics);
}

VmConsentManager* PluginInterface::VmConsentInstance() {
    return FindOrCreate<VmConsentManager, VmConsentManagerAndroid>(Kept().consent);
}

AdMobConsent* PluginInterface::AdmobConsentInstance() {
    return FindOrCreate<AdMobConsent, AdMobConsentAndroid>(Kept().admobConsent);
}

NativeManager* PluginInterface::NativeInstance() {
    return FindOrCreate<NativeManager, NativeManagerAndroid>(Kept().native);
}

bool PluginInterface::LoadKeys() {
    // The old document goes first, so a failed reload leaves no keys instead of outdated ones.
    Keys().reset();
    auto text = Resources::LoadText(keysResource);
    if (!text) {
        Log::Error(std::string("PluginInterface: keys resource ") + keysResource + " is missing");
        return false;
    }
    auto parsed = JsonValue::Parse(*text);
    // Valid JSON is not enough: an array or a bare value at the top is refused too, because
    // lookups begin with a named member.
    if (!parsed || !parsed->IsObject()) {
        Log::Error(std::string("PluginInterface: keys resource ") + keysResource + " is not a JSON object");
        return false;
    }
    Keys() = std::make_unique<JsonValue>(std::move(*parsed));
    return true;
}

void PluginInterface::UnloadKeys() { Keys().reset(); }

std::string PluginInterface::GetKey(std::string_view path) {
    // Levels are not logged here, so the values of text keys are not written to the log; GetArray
    // does log each level, clipped.
    const JsonValue* node = Walk(path, false);
    if (!node || !node->IsString()) {
        Log::Error("PluginInterface: no text key " + std::string(path) + " in the keys resource");
        return {};
    }
    return node->AsString();
}

std::vector<std::string> PluginInterface::GetArray(std::string_view path) {
    const JsonValue* node = Walk(path, true);
    std::vector<std::string> out;
    if (!node || !node->IsArray()) {
        Log::Error("PluginInterface: no array " + std::string(path) + " in the keys resource");
        return out;
    }
    // Elements keep their order and none is skipped: ["a", 5] gives "a" and "5".
    for (const JsonValue& e : node->Items()) out.push_back(e.IsString() ? e.AsString() : e.Dump());
    return out;
}

std::optional<NativeValue> PluginInterface::CallNativeCode(std::string_view nativeClass, std::string_view functionName,
                                                           const std::vector<NativeValue>& args) {
    return Native::Bridge().Call(nativeClass, functionName, args);
}

std::optional<NativeValue> PluginInterface::CallStaticNativeCode(std::string_view nativeClass,
                                                                 std::string_view functionName,
                                                                 const std::vector<NativeValue>& args) {
    return Native::Bridge().CallStatic(nativeClass, functionName, args);
}

}  // namespace emberloft
