#pragma once
// The settings screen: sound, view distance (quality), look sensitivity, the version
// label, mail to support and the legal pages, and muting while a video plays.
// The toggles, slider and labels are wired by the scene; any of them may be missing.
// Services the screen needs from layers above it (links, the video events) are handed
// in, so the settings stay usable in a scene without adverts.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/HostContext.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Camera;
class SceneObject;
class Slider;
class Text;
class Toggle;

/// Facts about the device the game runs on (texts for the support mail, memory for the
/// first quality). The defaults read the system.
struct DeviceFacts {
    std::function<int()> memoryMB;
    std::function<std::string()> model;
    std::function<std::string()> type;
    std::function<std::string()> operatingSystem;
    std::function<std::string()> version;

    /// This computer's facts: physical memory, machine, "Desktop", kernel name and
    /// release, and the version of this build.
    static DeviceFacts FromSystem();
};

class SettingsController : public Component {
public:
    static constexpr const char* qualityKey = "Quality";
    static constexpr const char* soundOnKey = "SoundOn";
    static constexpr const char* sensitivityKey = "Sensitivity";
    static constexpr const char* dividerKey = "Chunk Distance Divider";
    static constexpr const char* popupShownKey = "GDPR Popup Shown";
    static constexpr const char* consentKey = "GDPR Consent";
    static constexpr const char* inEeaKey = "In EEA";

    /// One row of the quality table.
    struct QualityLevel {
        float farClip;
        float divider;
    };
    /// 0 low, 1 medium, anything else high.
    static QualityLevel QualityTable(int quality);
    /// The first quality for a device with this much memory.
    static int QualityForMemory(int memoryMB);
    /// The support mail link: subject and body percent-escaped so device texts with
    /// "&", "#" or spaces stay inside their field.
    static std::string ContactLink(const std::string& supportAddress, const DeviceFacts& facts);

    bool isSoundOn = true;
    int quality = 1;
    ObjectRef<Toggle> soundOn, soundOff, lowQuality, mediumQuality, highQuality;
    ObjectRef<Camera> gameCamera;
    ObjectRef<Text> version;
    ObjectRef<SceneObject> settingsPanel;
    ObjectRef<Slider> sensitivitySlider;
    ObjectRef<SceneObject> gdprPopup;
    bool hasStarted = false;

    /// The consent-configuration service (a setting of the build); empty: the EEA check is
    /// never started and the consent routine keeps waiting, as without internet.
    std::string consentConfigAddress;
    /// Whether the internet can be reached; unset: it can.
    std::function<bool()> internetReachable;
    /// The advert-consent facade's SetConsent ("1" or "0"); unset: the answer is only stored.
    std::function<void(const std::string&)> setConsent;
    /// The web GET request; unset: the platform's own (WebRequest). Answers the body text,
    /// or an error through the flag.
    struct WebAnswer {
        bool done = false;
        bool failed = false;
        std::string body;
    };
    std::function<std::function<WebAnswer()>(const std::string& url)> startRequest;

    /// Where links go (the native side's checked opener); unset: links are not opened.
    std::function<bool(const std::string&)> openLink;
    /// Settings of the build (keys resource); empty: that link is not offered.
    std::string supportAddress, privacyPolicyPage, termsOfServicePage;
    DeviceFacts device = DeviceFacts::FromSystem();
    /// The video facade's events, when there is one; set before the first frame.
    Event<>* videoShown = nullptr;
    Event<>* videoDismissed = nullptr;

    /// The current look sensitivity (the stored "Sensitivity", 2 when none is stored).
    static float& Sensitivity() { return Kept().sensitivity; }

    void SaveSettings();
    void SetSensitivity();
    void ToggleSound(bool On);
    void SetAudio(bool On);
    void ToggleLow(bool On);
    void ToggleMedium(bool On);
    void ToggleHigh(bool On);
    void SetQuality(int q);
    /// Each returns whether a link was handed to the opener.
    bool ContactUs();
    bool PrivacyPolicy();
    bool TermsOfService();
    void MuteForVideo();
    void UnmuteForVideo();
    /// The consent popup's answer: stored, handed to the advert consent, the popup hidden.
    void GDPRConsent(bool consentGiven);
    void GDPRToggle() {}
    /// Once a second (real time): with the location known, shows the popup when in the EEA
    /// and ends; else starts the check when the internet is reachable. Nothing starts it
    /// on its own: a caller that wants the popup does.
    Routine TryShowConsentForm();
    /// Asks the consent-configuration service whether the player is in the EEA (or unknown).
    Routine CheckIsInEEAOrUnknown();
    /// Whether the service's answer (JSON) says in the EEA or unknown; nothing when unreadable.
    static std::optional<bool> ParseEeaAnswer(const std::string& json);
    static bool& locationReceived() { return Kept().locationReceived; }
    static bool& downloadedEEALocation() { return Kept().downloadedEEALocation; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Open(const std::string& link, const char* what);
    Event<>::Id shownId_ = 0, dismissedId_ = 0;
    // Kept per host, so a new host starts without it.
    struct PerHost {
        float sensitivity = 2.0f;
        bool locationReceived = false;
        bool downloadedEEALocation = false;
    };
    RoutineId checkId_ = 0;
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
