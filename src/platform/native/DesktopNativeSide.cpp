/*
 * Answers the calls the game makes to its native plugin classes when it runs on a desktop. Call
 * picks the class first and then the method: analytics and notification calls become lines in a
 * log file, store calls open a link in the browser, and advert calls go on to the
 * DesktopAdvertLayer. A nullopt tells the caller that the class or method is not known here, which
 * differs from a known call answered with false.
 */
#include "platform/native/DesktopNativeSide.h"

#include <SDL.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/native/DesktopAdvertLayer.h"
#include "platform/native/SafeUrl.h"

namespace emberloft {

namespace {
// The plugin classes the game's facades call (their names are part of the bridge).
constexpr std::string_view kAdverts = "com.velmora.gameplugins.admob.AdMobManager";
constexpr std::string_view kConsent = "com.velmora.gameplugins.consent.ConsentManager";
constexpr std::string_view kAnalytics = "com.velmora.gameplugins.googleanalytics.GoogleAnalyticsManager";
constexpr std::string_view kNotifications = "com.velmora.gameplugins.notifications.NotificationManager";

// A missing argument becomes empty text, so a record keeps its number of columns.
std::string Arg(const std::vector<NativeValue>& args, std::size_t i) {
    return i < args.size() ? Native::ToText(args[i]) : std::string();
}

// One record line stays one line whatever the texts hold.
std::string OneLine(std::string s) {
    // Tabs are replaced too because they separate the fields of a record: "a\tb" inside one text
    // would otherwise read as two columns.
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return s;
}
}  // namespace

DesktopNativeSide::DesktopNativeSide(Settings settings) : settings_(std::move(settings)) {
    // Guarantees that opener is set, so OpenUrl calls it without a check.
    if (!settings_.opener) settings_.opener = &DesktopNativeSide::OpenInBrowser;
}

DesktopNativeSide::~DesktopNativeSide() {
    // Unhooks only itself; a bridge installed in its place since then stays.
    if (&Native::Bridge() == this) Native::SetBridge(nullptr);
}

void DesktopNativeSide::SetAdvertLayer(DesktopAdvertLayer* layer) { layer_ = layer; }

bool DesktopNativeSide::OpenInBrowser(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

std::string DesktopNativeSide::StoreLink(std::string_view package) {
    // Escaping keeps characters such as & inside the id value instead of starting another
    // parameter.
    return "https://play.google.com/store/apps/details?id=" + SafeUrl::EscapeQueryValue(package);
}

// The form of the link is checked before the opener sees it, also when the opener was supplied
// through the settings. False means refused or not opened, and the log tells which.
bool DesktopNativeSide::OpenUrl(const std::string& url) {
    if (!SafeUrl::IsOpenable(url, settings_.supportAddress)) {
        Log::Warning("DesktopNativeSide: refused to open a link of an unsafe form: " + OneLine(url));
        return false;
    }
    if (!settings_.opener(url)) {
        Log::Warning("DesktopNativeSide: the browser could not open " + url);
        return false;
    }
    return true;
}

void DesktopNativeSide::Record(const std::string& line) {
    // An empty path turns recording off.
    if (settings_.logFile.empty()) return;
    // Opened in append mode for each record and closed on return, so earlier records are kept. If
    // the file cannot be opened, the write does nothing and the check below logs it.
    std::ofstream out(settings_.logFile, std::ios::app);
    out << line << '\n';
    if (!out) Log::Warning("DesktopNativeSide: cannot write " + settings_.logFile.string());
}

std::optional<NativeValue> DesktopNativeSide::Call(std::string_view nativeClass, std::string_view method,
                                                   const std::vector<NativeValue>& args) {
    if (method == "getInstance") {
        // No object is made: true only says that the class exists, and later calls name the class
        // again.
        if (nativeClass == kAdverts || nativeClass == kConsent || nativeClass == kAnalytics ||
            nativeClass == kNotifications)
            return NativeValue{true};
        return std::nullopt;
    }
    if (nativeClass == kAnalytics) {
        if (method == "logEvent") {
            // With only "menu" and "open" given, the line holds event, menu, open and two empty
            // columns.
            Record("event\t" + OneLine(Arg(args, 0)) + "\t" + OneLine(Arg(args, 1)) + "\t" + OneLine(Arg(args, 2)) +
                   "\t" + Arg(args, 3));
            return NativeValue{true};
        }
        if (method == "logPageView") {
            Record("page\t" + OneLine(Arg(args, 0)));
            return NativeValue{true};
        }
        if (method == "dispatch") return NativeValue{true};
        return std::nullopt;
    }
    if (nativeClass == kNotifications) {
        if (method == "clearNotifications") {
            Record("notifications cleared");
            return NativeValue{true};
        }
        if (method == "startNotification") {
            Record("notification\t" + OneLine(Arg(args, 0)) + "\t" + OneLine(Arg(args, 1)) + "\t" +
                   OneLine(Arg(args, 2)));
            return NativeValue{true};
        }
        if (method == "openStoreToApp") return NativeValue{OpenUrl(StoreLink(Arg(args, 0)))};
        // Ignores the arguments and uses the package name from the settings.
        if (method == "openStoreToRate") return NativeValue{OpenUrl(StoreLink(settings_.packageName))};
        return std::nullopt;
    }
    if (nativeClass == kConsent) {
        if (method == "updateConsent") return NativeValue{true};
        if (method == "canShowPersonalisedAds") return NativeValue{false};  // the desktop shows only our own
        return std::nullopt;
    }
    // Adverts may be asked for through the plugin class or the activity; both reach the same layer
    // by method name.
    if (nativeClass == kAdverts || nativeClass == Native::currentActivity) return Advert(method, args);
    return std::nullopt;
}

std::optional<NativeValue> DesktopNativeSide::Advert(std::string_view method, const std::vector<NativeValue>& args) {
    DesktopAdvertLayer* layer = layer_.Get();
    // With no layer set, or one already destroyed, the answer is the same as for an unknown
    // method.
    if (!layer) return std::nullopt;
    return layer->Request(method, args);
}

}  // namespace emberloft
