#pragma once
// Facade over the analytics service. The base does nothing; GoogleAnalyticsAndroid
// forwards to the native analytics plugin.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace emberloft {

class GoogleAnalytics : public Component {
public:
    static constexpr const char* objectName = "googleAnalyticsManager";

    virtual void LogEvent(const std::string& category, const std::string& action, const std::string& opt_label,
                          std::int64_t opt_value) {}
    virtual void LogPageView(const std::string& page) {}
    virtual void Dispatch() {}

    /// Gives the advert facade its application key.
    void Create();
};

class GoogleAnalyticsAndroid : public GoogleAnalytics {
public:
    static constexpr std::string_view nativeClass = "com.velmora.gameplugins.googleanalytics.GoogleAnalyticsManager";

    void LogEvent(const std::string& category, const std::string& action, const std::string& opt_label,
                  std::int64_t opt_value) override;
    void LogPageView(const std::string& page) override;
    void Dispatch() override;

protected:
    void OnAdded() override;
};

}  // namespace emberloft
