/*
 * Keeps the player's consent answer as one integer in the preference store and passes changes on
 * to the adverts. A native message arrives in ReceiveNativeMessage, IsInEu stores its number, and
 * SetConsent has AdMob read the stored value back through Consent. The consent manager at the end
 * forwards its calls to a native class of its own.
 */
#include "ads/AdMobConsent.h"

#include <charconv>

#include "ads/AdMob.h"
#include "ads/PluginInterface.h"
#include "ads/VmConsentManager.h"
#include "platform/store/PreferenceStore.h"

namespace emberloft {

namespace {
// Whole text as a decimal int, else 0 (the answer "yes" counts as no consent).
int ParseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end is checked too: "12"
    // gives 12, while "1x", "+1", an empty text and a number too large for int give 0.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}
}  // namespace

// Without a store or an answer, consent is assumed. A stored 0 or less means no.
bool AdMobConsent::Consent() const {
    PreferenceStore* prefs = PreferenceStore::Current();
    if (!prefs || !prefs->HasKey(PluginInterface::consentPlayerPref)) return true;
    return prefs->GetInt(PluginInterface::consentPlayerPref) > 0;
}

// Asks only whether an answer exists, so a stored 0 counts as well.
bool AdMobConsent::DoesHaveConsent() const {
    PreferenceStore* prefs = PreferenceStore::Current();
    return prefs && prefs->HasKey(PluginInterface::consentPlayerPref);
}

// Stricter than Consent: a missing answer is false here, and so is a stored 2, which Consent
// accepts.
bool AdMobConsent::GDPR() const {
    PreferenceStore* prefs = PreferenceStore::Current();
    return prefs && prefs->HasKey(PluginInterface::consentPlayerPref) &&
           prefs->GetInt(PluginInterface::consentPlayerPref) == 1;
}

// The value is stored before AdMob is told, because AdMobAndroid::SetConsent reads it back through
// Consent.
void AdMobConsent::SetConsent(const std::string& consent) {
    if (PreferenceStore* prefs = PreferenceStore::Current())
        prefs->SetInt(PluginInterface::consentPlayerPref, ParseInt(consent));
    if (AdMob* ads = PluginInterface::AdmobInstance()) ads->SetConsent();
}

void AdMobConsent::IsInEu(std::string_view inEU) {
    const int value = ParseInt(inEU);
    if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetInt(PluginInterface::consentPlayerPref, value);
    // For "0", the 0 just stored is replaced by 1 and AdMob is told. For "1", the number stays as
    // stored and AdMob is not called.
    if (value == 0) SetConsent("1");
}

bool AdMobConsent::ReceiveNativeMessage(std::string_view method, std::string_view text) {
    if (method == "FormClosed") {
        FormClosed();
        return true;
    }
    if (method == "IsInEu") {
        IsInEu(text);
        return true;
    }
    return false;
}

void AdMobConsent::OnAdded() { StartRoutine(InternetReachabilityUpdate()); }

// Waits for an answer to arrive; it changes nothing itself.
Routine AdMobConsent::InternetReachabilityUpdate() {
    while (!DoesHaveConsent()) co_await RealSeconds{5.0f};
}

// ------------------------------------------------------------ consent manager

void VmConsentManagerAndroid::OnAdded() {
    Native::Bridge().Call(nativeClass, "getInstance",
                          {std::string(Native::currentActivity), std::string(PluginInterface::PublisherID)});
}

void VmConsentManagerAndroid::UpdateConsent() { Native::Bridge().Call(nativeClass, "updateConsent", {}); }

// No answer from the bridge counts as false, the opposite of the default in AdMobConsent::Consent.
bool VmConsentManagerAndroid::CanShowPersonalised() {
    return Native::AsBool(Native::Bridge().Call(nativeClass, "canShowPersonalisedAds", {})).value_or(false);
}

}  // namespace emberloft
