/*
 * Drives the advert, consent, analytics and notification facades against a recording bridge. Tests
 * call a facade directly, or send it a message by object and method name, and then read back the
 * recorded calls, raised events, stored preferences and log lines. Canned answers are put in
 * bridge->results under the method name, with nullopt for a call that fails. Accessors build a
 * facade on first use, and for some that already records a getInstance call, so expected call
 * lists depend on which facade is touched first. Fixtures that replace shared state, such as the
 * key bytes or the clock, put it back in TearDown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdMob.h"
#include "ads/AdMobConsent.h"
#include "ads/GoogleAnalytics.h"
#include "ads/NativeManager.h"
#include "ads/PluginInterface.h"
#include "ads/VideoAdsManager.h"
#include "ads/VmConsentManager.h"
#include "ads/AdsFixture.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"

namespace emberloft {
namespace {

using test::AdsTest;

// ------------------------------------------------------------------ registry

class PluginRegistryTest : public AdsTest {};

// Facade is the type the accessor returns and Built the concrete type expected behind it. The
// fatal null check leaves only this helper, so after a failure the caller still goes on to its
// next facade.
template <class Facade, class Built>
void ExpectBuilt(Facade* (*accessor)(), const char* name) {
    Facade* f = accessor();
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->sceneObject()->name(), name);
    EXPECT_EQ(f->sceneObject()->parent(), nullptr) << name << " must be a root of its own";
    EXPECT_NE(dynamic_cast<Built*>(f), nullptr) << name << " is not the forwarding form";
    EXPECT_EQ(accessor(), f) << name << " made twice";
}

TEST_F(PluginRegistryTest, EachAccessorBuildsItsFacadeOnItsNamedObjectOnce) {
    ExpectBuilt<AdMob, AdMobAndroid>(&PluginInterface::AdmobInstance, "AdMobManager");
    // Facade and Built are the same type here, so the cast check adds nothing for this one; the
    // name, root and single-build checks still count.
    ExpectBuilt<VideoAdsManager, VideoAdsManager>(&PluginInterface::VideoAdsInstance, "VmVideoManager");
    ExpectBuilt<GoogleAnalytics, GoogleAnalyticsAndroid>(&PluginInterface::GoogleAnalyticsInstance,
                                                         "googleAnalyticsManager");
    ExpectBuilt<VmConsentManager, VmConsentManagerAndroid>(&PluginInterface::VmConsentInstance, "VmConsentManager");
    // Two consent facades live side by side: this one on "VmConsent", the one above on
    // "VmConsentManager". Native messages are addressed by these names, so they must not be mixed
    // up.
    ExpectBuilt<AdMobConsent, AdMobConsentAndroid>(&PluginInterface::AdmobConsentInstance, "VmConsent");
    ExpectBuilt<NativeManager, NativeManagerAndroid>(&PluginInterface::NativeInstance, "VmNativeManager");
}

// The expected classes follow the order of the accessor calls, since each fetch is recorded when
// its facade is built. Reordering the calls means reordering the list and the index used below.
TEST_F(PluginRegistryTest, ForwardingFacadesFetchTheirNativeInstances) {
    PluginInterface::AdmobInstance();
    PluginInterface::VmConsentInstance();
    PluginInterface::GoogleAnalyticsInstance();
    PluginInterface::NativeInstance();
    PluginInterface::AdmobConsentInstance();  // fetches nothing
    std::vector<std::string> classes;
    for (const auto& c : bridge->CallsOf("getInstance")) classes.push_back(c.nativeClass);
    EXPECT_EQ(classes, (std::vector<std::string>{std::string(AdMobAndroid::nativeClass),
                                                 std::string(VmConsentManagerAndroid::nativeClass),
                                                 std::string(GoogleAnalyticsAndroid::nativeClass),
                                                 std::string(NativeManagerAndroid::nativeClass)}));
    // Index 1 is the consent manager because its accessor ran second. Its fetch carries one
    // argument more than the index checked, and that last one is the publisher id.
    auto consent = bridge->CallsOf("getInstance")[1];
    ASSERT_EQ(consent.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(consent.args[1]), PluginInterface::PublisherID);
    EXPECT_EQ(PluginInterface::PublisherID.size(), 20u);
}

TEST_F(PluginRegistryTest, GenericCallsReachTheBridgeAndReturnItsResult) {
    // Results are looked up by method name alone, so this one answer serves both the instance call
    // and the static call below.
    bridge->results["getValue"] = NativeValue{std::int64_t{42}};
    EXPECT_EQ(Native::AsInt(PluginInterface::CallNativeCode("a.B", "getValue", {})), 42);
    EXPECT_EQ(Native::AsInt(PluginInterface::CallStaticNativeCode("a.B", "getValue", {std::string("x")})), 42);
    bridge->results["broken"] = std::nullopt;
    EXPECT_FALSE(PluginInterface::CallNativeCode("a.B", "broken", {}).has_value());
    // The failed call is recorded too, which makes three. A static call is told apart only by the
    // "static " put before its class name.
    ASSERT_EQ(bridge->calls.size(), 3u);
    EXPECT_EQ(bridge->calls[0].nativeClass, "a.B");
    EXPECT_EQ(bridge->calls[1].nativeClass, "static a.B");
    EXPECT_EQ(std::get<std::string>(bridge->calls[1].args.at(0)), "x");
    Native::SetBridge(nullptr);
    EXPECT_FALSE(PluginInterface::CallStaticNativeCode("a.B", "getValue", {}).has_value()) << "the null side fails";
    // Reinstates the fixture's bridge after the spell without one. Only a raw pointer is handed
    // over; the unique_ptr in AdsTest still owns it.
    Native::SetBridge(bridge.get());
}

// The accessor looks for its named object before building. The component placed here is the base
// NativeManager, so getting the same pointer back also shows that no forwarding form was made in
// its place.
TEST_F(PluginRegistryTest, AFacadeAlreadyInTheSceneIsUsed) {
    auto* own = host->scene().CreateObject("VmNativeManager")->CreateComponent<NativeManager>();
    EXPECT_EQ(PluginInterface::NativeInstance(), own);
}

// Messages are routed by object name and method name, and the return value tells whether a
// receiver was found. The facade must be built first, because its object is the address.
TEST_F(PluginRegistryTest, MessagesReachTheFacadeByObjectAndMethod) {
    VideoAdsManager* videos = PluginInterface::VideoAdsInstance();
    std::vector<std::string> seen;
    videos->OnVideoShown.Subscribe([&] { seen.push_back("shown"); });
    videos->OnVideoDismissed.Subscribe([&] { seen.push_back("dismissed"); });
    videos->NoVideoAvailable.Subscribe([&](const std::string& id) { seen.push_back("none:" + id); });
    // Set by hand because NoAdAvailable reports the last requested zone: the message below carries
    // "whatever", yet subscribers receive "Egg".
    videos->m_lastZone = "Egg";
    EXPECT_TRUE(Native::SendMessage("VmVideoManager", "VideoShown", ""));
    EXPECT_TRUE(Native::SendMessage("VmVideoManager", "VideoDismissed", ""));
    EXPECT_TRUE(Native::SendMessage("VmVideoManager", "NoAdAvailable", "whatever"));
    LogCapture log;
    EXPECT_FALSE(Native::SendMessage("VmVideoManager", "NoSuchMethod", ""));
    EXPECT_FALSE(Native::SendMessage("NoSuchObject", "VideoShown", ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "dismissed", "none:Egg"}));
    // An unknown method and an unknown object each fail with a warning, two in all, and neither
    // raises an event.
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 2u);
}

TEST_F(PluginRegistryTest, InterstitialFailureIsLogged) {
    PluginInterface::AdmobInstance();
    // Capturing starts after the facade is built, so the line looked for can only come from the
    // message.
    LogCapture log;
    EXPECT_TRUE(Native::SendMessage("AdMobManager", "OnInterstitialFailedToShow", "no fill"));
    EXPECT_TRUE(log.Contains("interstitial failed to load: no fill"));
}

// With no layer ready, the reward is granted before ShowVideo returns. The order matters: the zone
// is stored, game time stops, subscribers hear of the grant, and only then does time run again.
TEST_F(PluginRegistryTest, ShowVideoWithoutAReadyLayerGrantsWithinTheCall) {
    VideoAdsManager* videos = PluginInterface::VideoAdsInstance();
    std::vector<std::string> watched;
    // Starts at -1, which is neither the paused nor the running scale, so a handler that never ran
    // cannot pass for a pause.
    float scaleDuring = -1;
    videos->OnVideoWatched.Subscribe([&](const std::string& id) {
        watched.push_back(id);
        scaleDuring = Time::timeScale();
    });
    LogCapture log;
    videos->ShowVideo("Fly");
    EXPECT_EQ(watched, std::vector<std::string>{"Fly"});
    EXPECT_EQ(videos->m_lastZone, "Fly");
    EXPECT_EQ(scaleDuring, 0.0f) << "game time is paused until the answer is in";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.Contains("激励"));
    // The request and its grant are each logged once; a second entry in either list would mean a
    // reward asked for or given twice.
    EXPECT_EQ(videos->requested, std::vector<std::string>{"Fly"});
    EXPECT_EQ(videos->granted, std::vector<std::string>{"Fly"});
}

// ---------------------------------------------------------------------- keys

class KeysTest : public AdsTest {
protected:
    // Puts the given JSON in place of the key resource. Keys that are already loaded are not
    // dropped here, so a test that has read keys before must also call UnloadKeys.
    void UseKeys(const std::string& json) {
        Resources::RegisterBytes(PluginInterface::keysResource, std::vector<std::uint8_t>(json.begin(), json.end()));
        registered = true;
    }
    // The bytes go first and the base class unloads the keys afterwards, so a later lookup finds
    // neither the test's resource nor keys parsed from it.
    void TearDown() override {
        if (registered) Resources::UnregisterBytes(PluginInterface::keysResource);
        AdsTest::TearDown();
    }
    // Lets TearDown skip the unregistering in tests that keep the built-in keys.
    bool registered = false;
};

TEST_F(KeysTest, BuiltInKeysHaveNoAdvertKeysAndThisBuildsPackage) {
    LogCapture log;
    EXPECT_EQ(PluginInterface::GetKey("AdMob/AndroidApplicationKey"), "");
    EXPECT_EQ(PluginInterface::GetKey("AdMob/AndroidBannerKey"), "");
    EXPECT_EQ(PluginInterface::GetKey("AdMob/AndroidInterstitialKey"), "");
    EXPECT_EQ(PluginInterface::GetKey("GoogleAnalytics/AndroidAnalyticsKey"), "");
    EXPECT_EQ(PluginInterface::GetKey("HouseAds/AndroidLink"), "");
    EXPECT_EQ(PluginInterface::GetPackageName(), "com.emberloft.game");
    // A failed lookup returns an empty text as well, but logs an error. This count is what
    // separates an entry that was found from one that is missing.
    EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);
}

// A path is split at each slash and followed from the root object, and only a text at its end
// counts as a value. "A/B/C" goes through A and B to "deep", while "Top/Deeper" fails because Top
// is a text with nothing below it.
TEST_F(KeysTest, LookupsWalkThePath) {
    UseKeys(R"({"A":{"B":{"C":"deep"},"N":5,"L":["x",2,{"k":1}]},"Top":"t"})");
    struct Case {
        const char* path;
        const char* value;
        bool error;
    };
    const Case cases[] = {
        {"Top", "t", false},
        {"A/B/C", "deep", false},
        {"A/B/Missing", "", true},
        {"Missing", "", true},
        {"A/B", "", true},      // an object is not a text
        {"A/N", "", true},      // nor is a number
        {"Top/Deeper", "", true},
        {"", "", true},
        {"A//C", "", true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(PluginInterface::GetKey(c.path), c.value) << c.path;
        // Only the presence of an error is compared, so a lookup may log more than one line for a
        // single bad path.
        EXPECT_EQ(log.CountOf(LogLevel::Error) > 0, c.error) << c.path;
    }
    // Text elements come back without their quotes and other elements as their JSON text, so the
    // number 2 becomes "2" and the object keeps its braces.
    EXPECT_EQ(PluginInterface::GetArray("A/L"), (std::vector<std::string>{"x", "2", R"({"k":1})"}));
    LogCapture log;
    EXPECT_TRUE(PluginInterface::GetArray("A/B").empty());
    EXPECT_TRUE(PluginInterface::GetArray("A/Nothing").empty());
    // One error for an entry that is not an array and one for an entry that does not exist; both
    // give an empty list.
    EXPECT_EQ(log.CountOf(LogLevel::Error), 2u);
}

TEST_F(KeysTest, ABrokenOrMissingResourceIsAnErrorNotACrash) {
    // The first text does not parse at all. The other two are valid JSON, but their root is an
    // array or a text instead of an object, so no path can be followed.
    for (const char* text : {"not json", "[1,2]", "\"text\""}) {
        UseKeys(text);
        // Drops whatever the previous pass loaded, so GetKey has to read the bytes just
        // registered.
        PluginInterface::UnloadKeys();
        LogCapture log;
        EXPECT_EQ(PluginInterface::GetKey("AdMob/AndroidBannerKey"), "") << text;
        EXPECT_GE(log.CountOf(LogLevel::Error), 1u) << text;
    }
}

// ------------------------------------------------------------------- consent

class ConsentTest : public AdsTest {
protected:
    // The default of -99 is no value the tests expect to be stored, so a missing preference cannot
    // be taken for an answer.
    int Stored() const { return prefs->GetInt(PluginInterface::consentPlayerPref, -99); }
};

// Consent() and DoesHaveConsent() answer different questions: the first is true by default, the
// second tells whether an answer was ever stored. Asking must not write the GDPR preference
// either.
TEST_F(ConsentTest, FreshInstallHasConsentButNoAnswer) {
    AdMobConsent* c = PluginInterface::AdmobConsentInstance();
    EXPECT_TRUE(c->Consent());
    EXPECT_FALSE(c->DoesHaveConsent());
    EXPECT_FALSE(c->GDPR());
    EXPECT_FALSE(prefs->HasKey(PluginInterface::gdprPlayerPref));
}

TEST_F(ConsentTest, AnswersAreStoredAsInts) {
    struct Case {
        std::function<void(AdMobConsent&)> answer;
        const char* what;
        int stored;
        bool consent;
        bool gdpr;
    };
    // SetConsent must read the whole text as a number, otherwise it stores 0, so "1x" counts as
    // refused. Consent() holds for stored values above zero and GDPR() only for exactly 1, which
    // is why "2" gives true and false. DoesHaveConsent() is true for a refusal as well, since it
    // only asks whether something is stored.
    const Case cases[] = {
        {[](AdMobConsent& c) { c.IsInEu("0"); }, "outside the EEA", 1, true, true},
        {[](AdMobConsent& c) { c.IsInEu("1"); }, "inside the EEA", 1, true, true},
        {[](AdMobConsent& c) { c.IsInEu("x"); }, "unreadable region", 1, true, true},
        {[](AdMobConsent& c) { c.SetConsent("yes"); }, "a word", 0, false, false},
        {[](AdMobConsent& c) { c.SetConsent("0"); }, "refused", 0, false, false},
        {[](AdMobConsent& c) { c.SetConsent("1"); }, "given", 1, true, true},
        {[](AdMobConsent& c) { c.SetConsent("2"); }, "above one", 2, true, false},
        {[](AdMobConsent& c) { c.SetConsent("-1"); }, "negative", -1, false, false},
        {[](AdMobConsent& c) { c.SetConsent("1x"); }, "trailing junk", 0, false, false},
    };
    for (const auto& c : cases) {
        // The preferences outlive a pass, so they are emptied to keep one case's answer from
        // standing in for the next one's.
        prefs->DeleteAll();
        AdMobConsent* consent = PluginInterface::AdmobConsentInstance();
        c.answer(*consent);
        EXPECT_EQ(Stored(), c.stored) << c.what;
        EXPECT_EQ(consent->Consent(), c.consent) << c.what;
        EXPECT_TRUE(consent->DoesHaveConsent()) << c.what;
        EXPECT_EQ(consent->GDPR(), c.gdpr) << c.what;
    }
}

TEST_F(ConsentTest, NativeAnswersArriveAsMessagesAndReachTheAdvertFacade) {
    // Raised by hand so that the FormClosed message below has something to clear.
    PluginInterface::AdmobConsentInstance()->consentFormShown = true;
    EXPECT_TRUE(Native::SendMessage("VmConsent", "IsInEu", "0"));
    EXPECT_EQ(Stored(), 1);
    // A stored answer is passed on to the advert side as a bool, not as the stored int. The list
    // is fetched again after the second answer because the earlier one is a snapshot.
    auto set = bridge->CallsOf("setConsent");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(std::get<bool>(set[0].args.at(0)), true);
    EXPECT_TRUE(Native::SendMessage("VmConsent", "FormClosed", ""));
    EXPECT_FALSE(PluginInterface::AdmobConsentInstance()->ConsentFormShown());

    PluginInterface::AdmobConsentInstance()->SetConsent("0");
    set = bridge->CallsOf("setConsent");
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(std::get<bool>(set[1].args.at(0)), false);
}

// The base form raises its flag when asked for the form, while the forwarding form leaves it down.
// Personalised adverts need a clear yes: a failed native call and the base manager both answer no.
TEST_F(ConsentTest, FormFlagAndPersonalisation) {
    AdMobConsent base;
    base.ShowConsentForm();
    EXPECT_TRUE(base.ConsentFormShown());
    AdMobConsentAndroid forwarding;
    forwarding.ShowConsentForm();
    EXPECT_FALSE(forwarding.ConsentFormShown());

    VmConsentManager* manager = PluginInterface::VmConsentInstance();
    bridge->results["canShowPersonalisedAds"] = NativeValue{true};
    EXPECT_TRUE(manager->CanShowPersonalised());
    bridge->results["canShowPersonalisedAds"] = std::nullopt;
    EXPECT_FALSE(manager->CanShowPersonalised()) << "a failed call is no";
    manager->UpdateConsent();
    EXPECT_EQ(bridge->CallsOf("updateConsent").size(), 1u);
    EXPECT_FALSE(VmConsentManager{}.CanShowPersonalised());
}

// ------------------------------------------------------------- notifications

class NotificationTest : public AdsTest {
protected:
    using Clock = std::chrono::system_clock;
    // A whole number of seconds, so each offset in the test alone decides the rounding. Being
    // static, it can be read by the lambda in SetUp without a capture.
    static inline Clock::time_point fixedNow = Clock::time_point(std::chrono::seconds(1'800'000'000));
    void SetUp() override {
        AdsTest::SetUp();
        NativeManagerAndroid::now = [] { return fixedNow; };
    }
    // now is a static shared by all NativeManagerAndroid objects, so the real clock must be put
    // back or later tests would run at the fixed time.
    void TearDown() override {
        NativeManagerAndroid::now = [] { return Clock::now(); };
        AdsTest::TearDown();
    }
};

TEST_F(NotificationTest, OnlyTimesMoreThanAMinuteAheadAreHandedOver) {
    using namespace std::chrono;
    struct Case {
        Clock::duration ahead;
        bool sent;
    };
    // The limit is strict: 60 seconds ahead is dropped and 61 is sent. The last row checks
    // rounding down: 24 hours and 900 ms ahead is handed over as 1800086400, the same second as
    // exactly 24 hours.
    const Case cases[] = {
        {seconds(30), false}, {seconds(60), false}, {seconds(-5), false},
        {seconds(61), true},  {hours(24), true},    {hours(24) + milliseconds(900), true},
    };
    for (const auto& c : cases) {
        // Calls pile up in the bridge across cases; without clearing, an earlier notification
        // would be counted again.
        bridge->calls.clear();
        const auto when = fixedNow + c.ahead;
        PluginInterface::NativeInstance()->SetNotification(when, "EMBERLOFT", "快回来!");
        auto sent = bridge->CallsOf("startNotification");
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << duration_cast<milliseconds>(c.ahead).count();
        if (!c.sent) continue;
        const auto& args = sent[0].args;
        ASSERT_EQ(args.size(), 4u);
        // The time travels as text in whole seconds since the epoch, not as a number like the last
        // argument.
        EXPECT_EQ(std::get<std::string>(args[0]),
                  std::to_string(floor<seconds>(when.time_since_epoch()).count()));
        EXPECT_EQ(std::get<std::string>(args[1]), "EMBERLOFT");
        EXPECT_EQ(std::get<std::string>(args[2]), "快回来!");
        EXPECT_EQ(std::get<std::int64_t>(args[3]), 0);
    }
}

TEST_F(NotificationTest, StoreAndAnalyticsCallsAreForwardedByName) {
    NativeManager* n = PluginInterface::NativeInstance();
    n->CancelNotifications();
    n->OpenStoreToApp("com.example.other");
    n->OpenStoreToRate();
    n->RequestNotificationPermission();
    GoogleAnalytics* g = PluginInterface::GoogleAnalyticsInstance();
    g->LogEvent("Initial Open", "Opened for 10 seconds", "", 7);
    g->LogPageView("Main Screen");
    g->Dispatch();
    // Methods() gives every call in order, so the list also shows what is not sent:
    // RequestNotificationPermission leaves no entry. The second getInstance comes from building
    // the analytics facade.
    EXPECT_EQ(bridge->Methods(), (std::vector<std::string>{"getInstance", "clearNotifications", "openStoreToApp",
                                                           "openStoreToRate", "getInstance", "logEvent",
                                                           "logPageView", "dispatch"}));
    EXPECT_EQ(std::get<std::string>(bridge->CallsOf("openStoreToApp")[0].args[0]), "com.example.other");
    EXPECT_EQ(std::get<std::int64_t>(bridge->CallsOf("logEvent")[0].args[3]), 7);
}

// -------------------------------------------------------------------- banner

using Config = VmAdPositionConfiguration;

// One operation with the two flags before and after it. The flags are independent: a temporarily
// hidden banner still counts as shown, with both of them true.
struct BannerCase {
    const char* what;
    bool shownBefore, hiddenBefore;
    std::function<void(AdMob&)> op;
    bool shown, hidden;
    std::vector<std::string> nativeCalls;  // of the forwarding form
};

class BannerTest : public AdsTest {};

// Each operation runs on both forms from the same starting flags. The forwarding form calls the
// native side only when the visible state changes, so showing a shown banner or hiding a hidden
// one sends nothing.
TEST_F(BannerTest, FlagsOfTheBaseAndTheForwardingForm) {
    const auto show = [](AdMob& a) { a.ShowBanner(); };
    const auto hide = [](AdMob& a) { a.HideBanner(); };
    const auto tempHide = [](AdMob& a) { a.TemporarilyHideBanner(); };
    // Base results and forwarding results per case.
    struct Row {
        // The forwarding flags are kept apart because of the last row: a temporary hide with no
        // banner up marks the base as hidden, but leaves the forwarding form untouched.
        BannerCase base;
        bool fwdShown, fwdHidden;
    };
    const Row rows[] = {
        {{"show from hidden", false, false, show, true, false, {"showBanner"}}, true, false},
        {{"show when shown", true, false, show, true, false, {}}, true, false},
        {{"show when temporarily hidden", true, true, show, true, false, {"showBanner"}}, true, false},
        {{"hide when shown", true, false, hide, false, false, {"hideBanner"}}, false, false},
        {{"hide when not shown", false, false, hide, false, false, {}}, false, false},
        {{"temporary hide when shown", true, false, tempHide, true, true, {"hideBanner"}}, true, true},
        {{"temporary hide twice", true, true, tempHide, true, true, {}}, true, true},
        {{"temporary hide when not shown", false, false, tempHide, false, true, {}}, false, false},
    };
    for (const auto& r : rows) {
        AdMob base;
        base.bannerShown = r.base.shownBefore;
        base.temporarilyHideBanner = r.base.hiddenBefore;
        r.base.op(base);
        EXPECT_EQ(base.bannerShown, r.base.shown) << "base: " << r.base.what;
        EXPECT_EQ(base.temporarilyHideBanner, r.base.hidden) << "base: " << r.base.what;

        // Cleared before fwd is made, so the exact comparison below also requires that
        // constructing a bare AdMobAndroid records no call.
        bridge->calls.clear();
        AdMobAndroid fwd;
        fwd.bannerShown = r.base.shownBefore;
        fwd.temporarilyHideBanner = r.base.hiddenBefore;
        r.base.op(fwd);
        EXPECT_EQ(fwd.bannerShown, r.fwdShown) << "forwarding: " << r.base.what;
        EXPECT_EQ(fwd.temporarilyHideBanner, r.fwdHidden) << "forwarding: " << r.base.what;
        EXPECT_EQ(bridge->Methods(), r.base.nativeCalls) << "forwarding: " << r.base.what;
    }
}

TEST_F(BannerTest, ConfigurationAndHeight) {
    AdMob base;
    EXPECT_EQ(base.m_BannerConfig, Config::eAdConfigBottomCenter);
    base.ShowBannerWithConfiguration(Config::eAdConfigTopCenter);
    EXPECT_EQ(base.m_BannerConfig, Config::eAdConfigTopCenter);
    EXPECT_TRUE(base.bannerShown);
    EXPECT_TRUE(base.IsBannerShowing());
    EXPECT_EQ(base.GetBannerHeight(), 0.0f);
    base.bannerHeight = 90;
    // The offset is half the banner height, so 90 gives 45.
    EXPECT_EQ(base.adOffset(), 45.0f);

    AdMobAndroid fwd;
    fwd.ShowBannerWithConfiguration(Config::eAdConfigTopCenter);
    EXPECT_EQ(fwd.m_BannerConfig, Config::eAdConfigBottomCenter) << "the native side keeps the position";
    auto cfg = bridge->CallsOf("setBannerAdConfiguration");
    ASSERT_EQ(cfg.size(), 1u);
    // 17 is 1 | 16, top and centre, by the same bits that the last lines of this test check for
    // the other positions.
    EXPECT_EQ(std::get<std::int64_t>(cfg[0].args[0]), 17);

    bridge->results["getBannerHeight"] = NativeValue{std::int64_t{150}};
    EXPECT_EQ(fwd.GetBannerHeight(), 150.0f);
    bridge->results["getBannerHeight"] = std::nullopt;
    EXPECT_EQ(fwd.GetBannerHeight(), 0.0f) << "a failed call is no banner";
    fwd.HideBanner();
    // A good height is supplied again after hiding, so the 0 below must come from the hidden state
    // and not from the failed call before it.
    bridge->results["getBannerHeight"] = NativeValue{std::int64_t{150}};
    EXPECT_EQ(fwd.GetBannerHeight(), 0.0f) << "no height while hidden";

    EXPECT_EQ(static_cast<int>(Config::eAdConfigBottomLeft), 2 | 4);
    EXPECT_EQ(static_cast<int>(Config::eAdConfigTopRight), 1 | 8);
    EXPECT_EQ(static_cast<int>(Config::eAdConfigBottomCenter), 2 | 16);
}

TEST_F(BannerTest, CreateSetsTheKeysUpAndTheStatusFollowsTheNativeSide) {
    AdMob* ads = PluginInterface::AdmobInstance();
    // Hiding a banner that is not shown sends nothing, so the flag is raised first to make the
    // hideBanner call of Create visible.
    ads->bannerShown = true;
    ads->Create();
    EXPECT_NE(host->scene().Find("VmConsent"), nullptr);
    for (const char* m : {"hideBanner", "setApplicationID", "setBannerKeyAndInitialize",
                          "setInterstitialKeyAndInitialize", "setBannerAdConfiguration"})
        EXPECT_EQ(bridge->CallsOf(m).size(), 1u) << m;
    EXPECT_EQ(std::get<std::string>(bridge->CallsOf("setBannerKeyAndInitialize")[0].args[1]), "SMART_BANNER");

    ads->bannerShown = true;
    bridge->results["hideBanner"] = NativeValue{false};
    // Frames run at sixty a second: 294 frames stop at 4.9 s, just before the check, and twelve
    // more reach 5.1 s, just after it.
    Frames(static_cast<int>(4.9 * 60));
    EXPECT_TRUE(ads->bannerShown);
    Frames(12);
    EXPECT_FALSE(ads->bannerShown) << "checked after 5 s of real time";
}

// The same object is refused first and served afterwards, so the connection has to be asked about
// at each call rather than remembered.
TEST_F(BannerTest, InterstitialNeedsTheInternet) {
    AdMobAndroid fwd;
    PluginInterface::InternetReachable = [] { return false; };
    fwd.ShowIntersitial();
    EXPECT_TRUE(bridge->CallsOf("showInterstitial").empty());
    PluginInterface::InternetReachable = [] { return true; };
    fwd.ShowIntersitial();
    EXPECT_EQ(bridge->CallsOf("showInterstitial").size(), 1u);
    EXPECT_FALSE(fwd.IsInterstitialReady());
}

}  // namespace
}  // namespace emberloft
