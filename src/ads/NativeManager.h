#pragma once
// Facade over the device's local notifications and store links. The base does
// nothing; NativeManagerAndroid forwards to the native notification plugin.
#include <chrono>
#include <string>
#include <string_view>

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

class NativeManagerAndroid : public NativeManager {
public:
    static constexpr std::string_view nativeClass = "com.velmora.gameplugins.notifications.NotificationManager";
    /// The clock SetNotification compares against (tests set their own).
    static inline DateTime (*now)() = [] { return std::chrono::system_clock::now(); };

    void CancelNotifications() override;
    /// Only a time more than a minute ahead is handed over, as whole seconds since 1970.
    void SetNotification(DateTime when, const std::string& title, const std::string& contents) override;
    void OpenStoreToApp(const std::string& app) override;
    void OpenStoreToRate() override;

protected:
    void OnAdded() override;
};

}  // namespace emberloft
