#pragma once
// Facade over the analytics service. This build has no native side: every
// operation of the base does nothing.
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"

namespace emberloft {

class GoogleAnalytics : public Component {
public:
    static constexpr const char* objectName = "googleAnalyticsManager";

    virtual void LogEvent(const std::string& category, const std::string& action, const std::string& opt_label,
                          std::int64_t opt_value) {}
    virtual void LogPageView(const std::string& page) {}
    virtual void Dispatch() {}
};

}  // namespace emberloft
