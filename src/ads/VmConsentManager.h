/*
 * Answers whether personalised adverts may be shown. The base class does nothing and answers no,
 * so without a platform subclass the answer stays a refusal; the Android subclass overrides the
 * update, the query and the OnAdded hook.
 */
#pragma once
// Facade over the consent plugin's personalised-advert question.
#include <string_view>

#include "platform/scene/Component.h"

namespace emberloft {

class VmConsentManager : public Component {
public:
    static constexpr const char* objectName = "VmConsentManager";

    virtual void UpdateConsent() {}
    virtual bool CanShowPersonalised() { return false; }
    virtual void Initialize() {}
};

class VmConsentManagerAndroid : public VmConsentManager {
public:
    static constexpr std::string_view nativeClass = "com.velmora.gameplugins.consent.ConsentManager";

    void UpdateConsent() override;
    bool CanShowPersonalised() override;

protected:
    void OnAdded() override;
};

}  // namespace emberloft
