#pragma once
// The registry of the facades over native services. Each facade is a component on
// an object of a fixed name, made on first use; one already in the scene under
// that name (a test's recording facade, say) is used as it is.
namespace emberloft {

class GoogleAnalytics;
class NativeManager;

class PluginInterface {
public:
    static NativeManager* NativeInstance();
    static GoogleAnalytics* GoogleAnalyticsInstance();
};

}  // namespace emberloft
