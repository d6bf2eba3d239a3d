#include "ads/PluginInterface.h"

#include "ads/GoogleAnalytics.h"
#include "ads/NativeManager.h"
#include "platform/core/HostContext.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Scene.h"

namespace emberloft {

namespace {
// Finds the facade on its named object, or makes both; null without a scene.
template <class Facade>
Facade* FindOrCreate(ObjectRef<Facade>& cache) {
    if (Facade* f = cache.Get()) return f;
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    SceneObject* o = scene->Find(Facade::objectName);
    if (!o || o->parent()) o = scene->CreateObject(Facade::objectName);
    Facade* f = o->FindComponent<Facade>();
    if (!f) f = o->CreateComponent<Facade>();
    cache = f;
    return f;
}
}  // namespace

namespace {
// The facades found or made under the current host.
struct Facades {
    ObjectRef<NativeManager> native;
    ObjectRef<GoogleAnalytics> analytics;
};
Facades& Kept() { return HostContext::Current().Part<Facades>(); }
}  // namespace

NativeManager* PluginInterface::NativeInstance() { return FindOrCreate(Kept().native); }

GoogleAnalytics* PluginInterface::GoogleAnalyticsInstance() { return FindOrCreate(Kept().analytics); }

}  // namespace emberloft
