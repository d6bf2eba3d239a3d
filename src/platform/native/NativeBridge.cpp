/*
 * Holds one pointer to the installed bridge and falls back to a shared null bridge while it is
 * unset, so Bridge() has something to return before SetBridge() is called. Traffic the other way
 * goes through SendMessage, which looks up a root object by name in the current scene and offers
 * the text to its receivers. The remaining helpers turn call results into text or typed values.
 */
#include "platform/native/NativeBridge.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace emberloft::Native {

namespace {
NullNativeBridge nullBridge;
NativeBridge* installed = nullptr;
}  // namespace

NativeBridge& Bridge() { return installed ? *installed : nullBridge; }

void SetBridge(NativeBridge* bridge) { installed = bridge; }

bool SendMessage(std::string_view object, std::string_view method, std::string_view text) {
    Scene* scene = Scene::Current();
    SceneObject* target = nullptr;
    if (scene) {
        // Facades live on root objects; a nested object of the same name is not theirs.
        for (const auto& root : scene->roots())
            if (root->name() == object && !root->IsDestroying()) {
                target = root.get();
                break;
            }
    }
    bool taken = false;
    if (target) {
        // There is no early exit: later receivers still get the message after one has taken it.
        for (auto* r : target->FindComponents<NativeMessageReceiver>())
            if (r->ReceiveNativeMessage(method, text)) taken = true;
    }
    // A missing scene, an unknown name and receivers that all decline end here alike.
    if (!taken)
        Log::Warning("Native: message " + std::string(method) + " for " + std::string(object) + " has no receiver");
    return taken;
}

std::string ToText(const NativeValue& v) {
    // std::to_string writes six decimals, so 1.5 becomes "1.500000".
    struct {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const std::string& s) const { return s; }
    } visit;
    return std::visit(visit, v);
}

std::optional<bool> AsBool(const std::optional<NativeValue>& v) {
    if (!v) return std::nullopt;
    if (auto* b = std::get_if<bool>(&*v)) return *b;
    return std::nullopt;
}

// Fractions are cut towards zero, so -2.7 gives -2; a bool or a string gives nullopt.
std::optional<std::int64_t> AsInt(const std::optional<NativeValue>& v) {
    if (!v) return std::nullopt;
    if (auto* i = std::get_if<std::int64_t>(&*v)) return *i;
    if (auto* d = std::get_if<double>(&*v))
        // Out-of-range doubles have no int form (the cast would be undefined).
        if (std::isfinite(*d) && std::fabs(*d) < 9.0e18) return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

}  // namespace emberloft::Native
