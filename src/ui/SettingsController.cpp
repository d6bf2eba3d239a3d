/*
 * Applies the player's settings and keeps them in the preference store. Start reads the stored
 * values and brings the widgets, volume and camera in line; the Toggle and Set methods change the
 * live values, and SaveSettings writes quality, sound and sensitivity back. A separate part deals
 * with consent: TryShowConsentForm waits for a per-host flag that CheckIsInEEAOrUnknown raises
 * once the location is stored, then shows or hides the popup, and GDPRConsent records the answer.
 */
#include "ui/SettingsController.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/native/SafeUrl.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/JsonValue.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/WebRequest.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#ifndef EMBERLOFT_VERSION_TEXT
// Stands in when the build defines no version text; the label then reads "V:0".
#define EMBERLOFT_VERSION_TEXT "0"
#endif

namespace emberloft {

// Each fact is a function that reads the system when called, not here, so a caller can replace a
// single one.
DeviceFacts DeviceFacts::FromSystem() {
    DeviceFacts f;
    f.memoryMB = [] {
        long pages = sysconf(_SC_PHYS_PAGES);
        long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0) return 0;  // unknown: the lowest quality is the safe guess
        // Multiplied as long long, since long may have only 32 bits: 2097152 pages of 4096 bytes
        // give 8192 MB.
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    };
    f.model = [] {
        utsname u{};
        return uname(&u) == 0 ? std::string(u.machine) : std::string("unknown");
    };
    f.type = [] { return std::string("Desktop"); };
    f.operatingSystem = [] {
        utsname u{};
        return uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : std::string("unknown");
    };
    f.version = [] { return std::string(EMBERLOFT_VERSION_TEXT); };
    return f;
}

// A lower quality pairs a nearer far plane with a larger divider.
SettingsController::QualityLevel SettingsController::QualityTable(int q) {
    switch (q) {
        case 0: return {30.0f, 3.0f};
        case 1: return {60.0f, 2.0f};
        default: return {90.0f, 1.0f};
    }
}

// The limits belong to the higher level: 2047 gives 0, 2048 gives 1 and 3072 gives 2. Unknown
// memory, passed as 0, gives 0.
int SettingsController::QualityForMemory(int memoryMB) {
    if (memoryMB < 2048) return 0;
    if (memoryMB < 3072) return 1;
    return 2;
}

namespace {
// An unset fact reads as empty text, because calling an empty std::function throws.
std::string Call(const std::function<std::string()>& f) { return f ? f() : std::string(); }

void SetToggle(const ObjectRef<Toggle>& t, bool on) {
    if (Toggle* toggle = t.Get()) toggle->SetIsOnQuietly(on);
}
}  // namespace

std::string SettingsController::ContactLink(const std::string& address, const DeviceFacts& facts) {
    std::string subject = "Emberloft " + Call(facts.version);
    std::string body = " MODEL " + Call(facts.model) + " TYPE " + Call(facts.type) + " OS " +
                       Call(facts.operatingSystem);
    return "mailto:" + address + "?subject=" + SafeUrl::EscapeQueryValue(subject) +
           "&body=" + SafeUrl::EscapeQueryValue(body);
}

void SettingsController::Start() {
    // Lets OnDestroy save. A component destroyed before this point still holds its default quality
    // and sound, which would overwrite the player's stored ones.
    hasStarted = true;
    if (videoShown) shownId_ = videoShown->Subscribe([this] { MuteForVideo(); });
    if (videoDismissed) dismissedId_ = videoDismissed->Subscribe([this] { UnmuteForVideo(); });

    PreferenceStore* prefs = PreferenceStore::Current();
    // Sensitivity() returns a reference, so this sets the value shared by the whole host.
    Sensitivity() = prefs ? prefs->GetFloat(sensitivityKey, 2.0f) : 2.0f;
    if (Slider* s = sensitivitySlider.Get()) s->SetValueQuietly(Sensitivity());

    // An absent "SoundOn" reads as off, so a fresh install starts silent.
    isSoundOn = prefs && prefs->GetInt(soundOnKey, 0) == 1;
    // -1 means that no quality was stored; the device's memory then picks one below.
    quality = prefs ? prefs->GetInt(qualityKey, -1) : -1;

    SetToggle(soundOn, isSoundOn);
    SetToggle(soundOff, !isSoundOn);
    AudioListener::volume() = isSoundOn ? 1.0f : 0.0f;

    if (quality == -1) quality = QualityForMemory(device.memoryMB ? device.memoryMB() : 0);
    // A stored value outside 0 to 2 leaves these three toggles untouched, while SetQuality treats
    // it as high.
    if (quality >= 0 && quality <= 2) {
        SetToggle(lowQuality, quality == 0);
        SetToggle(mediumQuality, quality == 1);
        SetToggle(highQuality, quality == 2);
    }
    // This call also saves sound and sensitivity, so both must have been read from the store
    // before it.
    SetQuality(quality);

    if (Text* label = version.Get()) label->text = "V:" + Call(device.version);

    // Only a log line: showing the popup is left to TryShowConsentForm.
    if (!prefs || prefs->GetInt(popupShownKey, 0) != 1) Log::Message("gdpr popup not shown");
}

void SettingsController::Update() {
    // Sound on and off from the keyboard too: a new game starts silent, and a player
    // must be able to turn it on without looking for a screen.
    if (Input::ButtonPressed("Sound")) {
        ToggleSound(!isSoundOn);
        // ToggleSound stores nothing itself, so the key press saves here.
        SaveSettings();
    }
    if (!Input::ButtonPressed("Back")) return;
    SceneObject* panel = settingsPanel.Get();
    if (panel && panel->activeInTree()) panel->SetActive(false);
}

void SettingsController::OnDestroy() {
    // The callbacks capture this, so they must be removed before the object goes. An id still at 0
    // was never subscribed.
    if (videoShown && shownId_) videoShown->Unsubscribe(shownId_);
    if (videoDismissed && dismissedId_) videoDismissed->Unsubscribe(dismissedId_);
    if (hasStarted) SaveSettings();
}

void SettingsController::SaveSettings() {
    PreferenceStore* prefs = PreferenceStore::Current();
    if (!prefs) return;
    prefs->SetInt(qualityKey, quality);
    prefs->SetInt(soundOnKey, isSoundOn ? 1 : 0);
    prefs->SetFloat(sensitivityKey, Sensitivity());
}

void SettingsController::SetSensitivity() {
    // Takes effect at once, but reaches the store only with the next SaveSettings.
    if (Slider* s = sensitivitySlider.Get()) Sensitivity() = s->value();
}

// Changes the remembered choice and the volume together; SetAudio changes the volume alone.
void SettingsController::ToggleSound(bool On) {
    isSoundOn = On;
    SetAudio(On);
}

void SettingsController::SetAudio(bool On) { AudioListener::volume() = On ? 1.0f : 0.0f; }

void SettingsController::ToggleLow(bool On) {
    // A toggle going off must not pick its level: when the choice moves from low to high, only the
    // call with true counts.
    if (!On) return;
    quality = 0;
    SetQuality(quality);
}

void SettingsController::ToggleMedium(bool On) {
    if (!On) return;
    quality = 1;
    SetQuality(quality);
}

void SettingsController::ToggleHigh(bool On) {
    if (!On) return;
    quality = 2;
    SetQuality(quality);
}

// Applies q but saves the quality member, so a caller must set quality first, as Start and the
// three quality toggles do.
void SettingsController::SetQuality(int q) {
    QualityLevel level = QualityTable(q);
    if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetFloat(dividerKey, level.divider);
    if (Camera* cam = gameCamera.Get()) cam->farClipPlane = level.farClip;
    SaveSettings();
}

bool SettingsController::Open(const std::string& link, const char* what) {
    if (!openLink) {
        Log::Warning(std::string("No link opener: the ") + what + " is not opened");
        return false;
    }
    return openLink(link);
}

bool SettingsController::ContactUs() {
    if (supportAddress.empty()) {
        Log::Warning("No support address in this build: the mail is not opened");
        return false;
    }
    return Open(ContactLink(supportAddress, device), "support mail");
}

bool SettingsController::PrivacyPolicy() {
    if (privacyPolicyPage.empty()) return false;
    return Open(privacyPolicyPage, "privacy policy");
}

bool SettingsController::TermsOfService() {
    if (termsOfServicePage.empty()) return false;
    return Open(termsOfServicePage, "terms of service");
}

// Leaves isSoundOn alone: UnmuteForVideo restores the volume from it, and a save during the video
// still stores the player's choice.
void SettingsController::MuteForVideo() { AudioListener::volume() = 0.0f; }

void SettingsController::UnmuteForVideo() { AudioListener::volume() = isSoundOn ? 1.0f : 0.0f; }

}  // namespace emberloft

namespace emberloft {

void SettingsController::GDPRConsent(bool consentGiven) {
    if (PreferenceStore* prefs = PreferenceStore::Current()) {
        // Set for either answer; consentKey tells which one was given.
        prefs->SetInt(popupShownKey, 1);
        prefs->SetInt(consentKey, consentGiven ? 1 : 0);
    }
    if (setConsent) setConsent(consentGiven ? "1" : "0");
    if (SceneObject* popup = gdprPopup.Get()) popup->SetActive(false);
}

// Text that is not a JSON object gives nothing. An object gives true only when the member is
// written as true, so {} gives false.
std::optional<bool> SettingsController::ParseEeaAnswer(const std::string& json) {
    std::optional<JsonValue> answer = JsonValue::Parse(json);
    if (!answer || !answer->IsObject()) return std::nullopt;
    const JsonValue* member = answer->Find("is_request_in_eea_or_unknown");
    return member && member->Dump() == "true";
}

Routine SettingsController::TryShowConsentForm() {
    while (true) {
        // Once the location is known in this host, the routine ends on its first pass without
        // waiting.
        if (downloadedEEALocation()) {
            PreferenceStore* prefs = PreferenceStore::Current();
            const bool inEea = prefs && prefs->GetInt(inEeaKey, 0) == 1;
            if (SceneObject* popup = gdprPopup.Get()) popup->SetActive(inEea);
            co_return;
        }
        Log::Message("finding if in eu");
        const bool reachable = !internetReachable || internetReachable();
        // Without an address there is nothing to ask: wait as without internet.
        // One check at a time; a stopped one does not block the next.
        RoutineScheduler* routines = RoutineScheduler::Current();
        // The id outlives its routine, so the scheduler is asked whether it still runs. After a
        // failed check, a later pass can therefore start a new one.
        const bool checking = checkId_ != 0 && routines && routines->IsRunning(checkId_);
        if (reachable && !consentConfigAddress.empty() && !checking) checkId_ = StartRoutine(CheckIsInEEAOrUnknown());
        co_await RealSeconds{1.0f};
    }
}

Routine SettingsController::CheckIsInEEAOrUnknown() {
    // Both request sources are reduced to one poll function, so the waiting loop below is the same
    // for either.
    std::function<WebAnswer()> poll;
    if (startRequest) {
        poll = startRequest(consentConfigAddress);
    } else {
        // std::function needs a copyable callable, so the lambda shares ownership of the request,
        // which also keeps it alive while it is polled.
        auto request = std::shared_ptr<WebRequest>(WebRequest::Start(consentConfigAddress, WebRequest::Limits{}));
        poll = [request] {
            WebAnswer a;
            a.done = request->Poll();
            if (a.done) {
                a.failed = !request->Error().empty();
                a.body.assign(request->Body().begin(), request->Body().end());
            }
            return a;
        };
    }
    // Polled once before the first wait, so an answer that is already there costs no frame.
    WebAnswer answer = poll();
    while (!answer.done) {
        co_await NextFrame{};
        answer = poll();
    }
    if (answer.failed) {
        Log::Warning("SettingsController: the consent configuration could not be fetched");
        co_return;
    }
    std::optional<bool> inEea = ParseEeaAnswer(answer.body);
    if (!inEea) {
        // An answer that is not the service's JSON says nothing: like an error, nothing is stored.
        Log::Warning("SettingsController: the consent configuration answer is not readable");
        co_return;
    }
    // Stored before the flag is raised, because TryShowConsentForm reads this key once it sees the
    // flag. The error paths above leave both untouched, so the question stays open.
    if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetInt(inEeaKey, *inEea ? 1 : 0);
    downloadedEEALocation() = true;
    locationReceived() = true;
}

}  // namespace emberloft
