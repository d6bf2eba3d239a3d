#pragma once
// The bridge to the native side (device plugins, the distribution platform's advert
// layer). Game code calls a method by name on a named native class and may get a value
// back; the native side answers later by a message (object name, method name, text)
// delivered to the components of the scene object of that name.
//
// The bridge installed by default is the null one: every call fails, as on a machine
// without the native services. The desktop host installs its own native side; tests
// install a recording fake.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace emberloft {

/// One argument or result of a native call.
using NativeValue = std::variant<bool, std::int64_t, double, std::string>;

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    /// Calls `method` on the instance of `nativeClass`. A call without a result answers
    /// `true`; nullopt means the call failed (no such class or method, or no native side).
    virtual std::optional<NativeValue> Call(std::string_view nativeClass, std::string_view method,
                                            const std::vector<NativeValue>& args) = 0;
    /// Calls a static method of `nativeClass`; nullopt when the call fails.
    virtual std::optional<NativeValue> CallStatic(std::string_view nativeClass, std::string_view method,
                                                  const std::vector<NativeValue>& args) {
        return std::nullopt;
    }
    /// A static text field of a native class; nullopt when it cannot be read.
    virtual std::optional<std::string> StaticText(std::string_view nativeClass, std::string_view field) {
        return std::nullopt;
    }
};

/// The bridge of a run without a native side.
class NullNativeBridge : public NativeBridge {
public:
    std::optional<NativeValue> Call(std::string_view, std::string_view, const std::vector<NativeValue>&) override {
        return std::nullopt;
    }
};

/// Implemented by components that take messages from the native side.
class NativeMessageReceiver {
public:
    virtual ~NativeMessageReceiver() = default;
    /// Returns whether this receiver knows the method.
    virtual bool ReceiveNativeMessage(std::string_view method, std::string_view text) = 0;
};

namespace Native {
/// The application's running activity: the class the distribution platform's advert
/// requests go to.
inline constexpr std::string_view currentActivity = "CurrentActivity";

/// The installed bridge (the null one when none is installed).
NativeBridge& Bridge();
/// Installs a bridge (not owned; it must outlive its use). nullptr puts the null one back.
void SetBridge(NativeBridge* bridge);

/// Delivers a message to every receiver on the scene object of that name (the first
/// root of that name in the current scene). Returns whether one took it; a message
/// nobody takes is logged as a warning.
bool SendMessage(std::string_view object, std::string_view method, std::string_view text);

/// A value's text (for logs and records): strings as they are, numbers in decimal.
std::string ToText(const NativeValue& v);
/// The value as a bool/int when it holds one (an int result from a number of any kind).
std::optional<bool> AsBool(const std::optional<NativeValue>& v);
std::optional<std::int64_t> AsInt(const std::optional<NativeValue>& v);
}  // namespace Native

}  // namespace emberloft
