#pragma once
// Facade over the advert consent answer. The answer lives in the preference store
// under "VmPrivacyConsent"; the native consent form answers by messages.
#include <string>
#include <string_view>

#include "platform/native/NativeBridge.h"
#include "platform/scene/Component.h"

namespace emberloft {

class AdMobConsent : public Component, public NativeMessageReceiver {
public:
    static constexpr const char* objectName = "VmConsent";

    bool consentFormShown = false;

    /// True when no answer is stored or the stored one is above 0.
    bool Consent() const;
    bool DoesHaveConsent() const;
    bool GDPR() const;
    bool ConsentFormShown() const { return consentFormShown; }

    virtual void ShowConsentForm() { consentFormShown = true; }
    virtual void FormClosed() { consentFormShown = false; }
    /// Stores the answer as an int (0 when the text is not a number), then tells the advert facade.
    virtual void SetConsent(const std::string& consent);

    /// Native answer: 0 means outside the EEA, which counts as consent given.
    void IsInEu(std::string_view inEU);
    void Create() {}

    bool ReceiveNativeMessage(std::string_view method, std::string_view text) override;

protected:
    void OnAdded() override;

private:
    Routine InternetReachabilityUpdate();
};

/// The native form shows itself; nothing of the base's form flag is set here.
class AdMobConsentAndroid : public AdMobConsent {
public:
    void ShowConsentForm() override {}
};

}  // namespace emberloft
