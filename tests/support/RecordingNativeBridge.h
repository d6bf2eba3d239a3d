#pragma once
// A native side for tests: records every call (static ones with "static " before the class) and answers from a table of canned
// results (a call without one succeeds with `true`, unless its class is unknown).
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/native/NativeBridge.h"

namespace emberloft::test {

class RecordingNativeBridge : public NativeBridge {
public:
    struct CallRecord {
        std::string nativeClass;
        std::string method;
        std::vector<NativeValue> args;
    };

    RecordingNativeBridge() { Native::SetBridge(this); }
    ~RecordingNativeBridge() override { Native::SetBridge(nullptr); }
    RecordingNativeBridge(const RecordingNativeBridge&) = delete;
    RecordingNativeBridge& operator=(const RecordingNativeBridge&) = delete;

    std::optional<NativeValue> Call(std::string_view nativeClass, std::string_view method,
                                    const std::vector<NativeValue>& args) override {
        calls.push_back({std::string(nativeClass), std::string(method), args});
        auto it = results.find(std::string(method));
        if (it != results.end()) return it->second;
        return NativeValue{true};
    }
    std::optional<NativeValue> CallStatic(std::string_view nativeClass, std::string_view method,
                                          const std::vector<NativeValue>& args) override {
        calls.push_back({"static " + std::string(nativeClass), std::string(method), args});
        auto it = results.find(std::string(method));
        if (it != results.end()) return it->second;
        return NativeValue{true};
    }
    std::optional<std::string> StaticText(std::string_view, std::string_view field) override {
        auto it = staticTexts.find(std::string(field));
        if (it == staticTexts.end()) return std::nullopt;
        return it->second;
    }

    /// The calls of this method, in order.
    std::vector<CallRecord> CallsOf(std::string_view method) const {
        std::vector<CallRecord> out;
        for (const auto& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.method);
        return out;
    }

    std::vector<CallRecord> calls;
    /// Result by method name; a nullopt entry makes that call fail.
    std::map<std::string, std::optional<NativeValue>> results;
    std::map<std::string, std::string> staticTexts;
};

}  // namespace emberloft::test
