#pragma once
// The native side of the desktop build, behind the same bridge as a device's plugins:
// - store links and web pages open in the player's browser, only https links and the
//   support mail link (anything else from data is refused and logged);
// - analytics events and page views, and notification cancels and schedules (the
//   desktop has no scheduler to hand them to), are written to a log file in the data
//   folder; nothing is sent anywhere;
// - consent questions have a fixed answer (nothing personalised);
// - banner state and height, and every advert request, go to the desktop advert layer
//   when one is attached; without one those calls fail, as with no advert layer at all.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/native/NativeBridge.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class DesktopAdvertLayer;

class DesktopNativeSide : public NativeBridge {
public:
    /// Hands a checked link to the browser; returns whether it could.
    using UrlOpener = std::function<bool(const std::string& url)>;

    struct Settings {
        /// Where the record of analytics and notifications goes ("native.log" in the data folder).
        std::filesystem::path logFile;
        /// This build's package, for the rating link.
        std::string packageName;
        /// The one address a mail link may go to.
        std::string supportAddress;
        /// The system's link opener (the browser); tests and headless runs pass their own.
        UrlOpener opener;
    };

    explicit DesktopNativeSide(Settings settings);
    /// Uninstalls itself when it is the installed bridge.
    ~DesktopNativeSide() override;
    DesktopNativeSide(const DesktopNativeSide&) = delete;
    DesktopNativeSide& operator=(const DesktopNativeSide&) = delete;

    /// Attaches (or, with nullptr, detaches) the advert layer.
    void SetAdvertLayer(DesktopAdvertLayer* layer);

    std::optional<NativeValue> Call(std::string_view nativeClass, std::string_view method,
                                    const std::vector<NativeValue>& args) override;

    /// Opens a link if it is safe; refused links are logged and not opened.
    bool OpenUrl(const std::string& url);
    /// The store page of an app (its package name is escaped into the query).
    static std::string StoreLink(std::string_view package);

    /// The system's own link opener.
    static bool OpenInBrowser(const std::string& url);

private:
    void Record(const std::string& line);
    std::optional<NativeValue> Advert(std::string_view method, const std::vector<NativeValue>& args);

    Settings settings_;
    ObjectRef<DesktopAdvertLayer> layer_;
};

}  // namespace emberloft
