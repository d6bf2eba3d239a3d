#pragma once
// Facade over the device's local notifications and store links. This build has no
// native side: every operation of the base does nothing.
#include <chrono>
#include <string>

#include "platform/scene/Component.h"

namespace emberloft {

class NativeManager : public Component {
public:
    using DateTime = std::chrono::system_clock::time_point;
    static constexpr const char* objectName = "VmNativeManager";

    virtual void RequestNotificationPermission() {}
    virtual void CancelNotifications() {}
    virtual void SetNotification(DateTime when, const std::string& title, const std::string& contents) {}
    virtual void OpenStoreToApp(const std::string& app) {}
    virtual void OpenStoreToRate() {}
};

}  // namespace emberloft
