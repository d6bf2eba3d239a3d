/*
 * Checks how reward requests, dialogs, interstitials and banners turn into native calls, and how
 * the game pauses around them. The bridge of the base fixture plays the native side: tests preset
 * its answers in staticTexts and results, then read back what was asked from calls. Answers come
 * in the other direction, through Native::SendMessage or a direct call of the receiving method.
 * Time::timeScale and the hooks such as InFirstScene are static, so a test that changes a hook
 * puts it back. Behaviour that runs per frame only shows after Frames has advanced the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdAdjuster.h"
#include "ads/AdEmpty.h"
#include "ads/AdMob.h"
#include "ads/GameOver.h"
#include "ads/MenuAdManager.h"
#include "ads/PluginInterface.h"
#include "ads/ShowBannerWhenActive.h"
#include "ads/AdsFixture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace emberloft {
namespace {

// Starts each test with a live AdEmpty whose buttons already respond. AdTag is left as created,
// and tests that need the ad layer switch it on themselves.
class AdEmptyTest : public test::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        ads = AdEmpty::Get();
        Frames(1);  // the dialogs' buttons are wired on the first frame
    }
    // Builds a reward callback that also notes the time scale while it runs. A pause that begins
    // and ends inside one request is invisible afterwards, so it has to be sampled here.
    std::function<void()> Grant() {
        return [this] {
            ++grants;
            scaleAtGrant = Time::timeScale();
        };
    }
    // A dialog that cannot be found counts as not showing, so a false result does not prove that
    // the path exists.
    bool Showing(const char* dialog) const {
        SceneObject* d = ads->sceneObject()->Find(std::string("CustomCanvas/Panel/") + dialog);
        return d && d->activeFlag();
    }
    // Presses a button by its path under the panel. A failed ASSERT leaves only this helper, and
    // the calling test carries on.
    void Click(const char* dialog, const char* button) {
        SceneObject* b = ads->sceneObject()->Find(std::string("CustomCanvas/Panel/") + dialog + "/" + button);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->FindComponent<Button>()->Press()) << dialog << "/" << button;
    }
    AdEmpty* ads = nullptr;
    int grants = 0;
    // Starts at a value no test expects, so a callback that never ran cannot pass for one that ran
    // while paused at 0.
    float scaleAtGrant = -1;
};

TEST_F(AdEmptyTest, OneInstanceWithItsDialogs) {
    EXPECT_EQ(AdEmpty::Instance(), ads);
    EXPECT_EQ(AdEmpty::Get(), ads);
    for (const char* path : {"CustomCanvas", "CustomCanvas/Panel/LoopDialog/Button_Yes",
                             "CustomCanvas/Panel/LoopDialog/Button_No", "CustomCanvas/Panel/RewardDialog/Text_Dialog",
                             "CustomCanvas/Panel/RewardDialog/Button_Yes", "CustomCanvas/Panel/RewardDialog/Button_No"})
        EXPECT_NE(ads->sceneObject()->Find(path), nullptr) << path;
    EXPECT_EQ(ads->loopDialog.Get(), ads->sceneObject()->Find("CustomCanvas/Panel/LoopDialog"));

    // The duplicate carries the same object name, so the count of roots below would be 2 if it
    // survived its first frame.
    SceneObject* second = host->scene().CreateObject("AdEmpty");
    second->CreateComponent<AdEmpty>();
    Frames(1);
    EXPECT_EQ(AdEmpty::Instance(), ads);
    int live = 0;
    for (const auto& r : host->scene().roots())
        if (r->name() == "AdEmpty") ++live;
    EXPECT_EQ(live, 1) << "a second instance destroys its object";
}

TEST_F(AdEmptyTest, PlatformComesFromTheActivity) {
    struct Case {
        const char* name;
        AdEmpty::platformName platform;
    };
    const Case cases[] = {{"MI", AdEmpty::platformName::MI},
                          {"OPPO", AdEmpty::platformName::OPPO},
                          {"VIVO", AdEmpty::platformName::VIVO},
                          {"Other", AdEmpty::platformName::VIVO}};
    for (const auto& c : cases) {
        // Get would hand back the living instance, so it is destroyed first. With the static reset
        // to VIVO, MI and OPPO can only come from the name the activity reports, which must be set
        // before the new instance is created.
        DestroyNow(ads->sceneObject());
        AdEmpty::platform() = AdEmpty::platformName::VIVO;
        bridge->staticTexts["platformName"] = c.name;
        ads = AdEmpty::Get();
        EXPECT_EQ(AdEmpty::CurrentPlatform(), c.platform) << c.name;
    }
}

// AdTag is off here, so the whole cycle happens inside ShowRewardPanel: time stops, the callback
// runs at scale 0, and time is back at 1 on return. A text for the dialog makes no difference.
TEST_F(AdEmptyTest, WithoutTheLayerEveryRewardIsGrantedWithinTheRequest) {
    for (const char* dialog : {"", "看视频解锁?"}) {
        grants = 0;
        ads->ShowRewardPanel(dialog, Grant());
        EXPECT_EQ(grants, 1) << dialog;
        EXPECT_EQ(scaleAtGrant, 0.0f) << dialog;
        EXPECT_EQ(Time::timeScale(), 1.0f) << dialog;
        EXPECT_FALSE(Showing("RewardDialog")) << dialog;
        EXPECT_TRUE(bridge->CallsOf("ADShowReward").empty()) << "nothing asked of the native side";
    }
}

// Follows one reward through its stages: the text opens the dialog with time still running, Yes
// closes it, pauses and sends the request, and only the native answer runs the callback and
// resumes time.
TEST_F(AdEmptyTest, WithTheLayerTheDialogAsksFirstAndTheAnswerGrants) {
    EXPECT_TRUE(Native::SendMessage("AdEmpty", "SetAdTagToTrue", ""));
    ASSERT_TRUE(ads->AdTag);
    ads->ShowRewardPanel("看视频解锁?", Grant());
    EXPECT_TRUE(Showing("RewardDialog"));
    EXPECT_EQ(ads->sceneObject()->Find("CustomCanvas/Panel/RewardDialog/Text_Dialog")->FindComponent<Text>()->text,
              "看视频解锁?");
    EXPECT_TRUE(bridge->CallsOf("ADShowReward").empty());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    Click("RewardDialog", "Button_Yes");
    EXPECT_FALSE(Showing("RewardDialog"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    auto asked = bridge->CallsOf("ADShowReward");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].nativeClass, Native::currentActivity);
    EXPECT_EQ(std::get<std::string>(asked[0].args.at(0)), "Reward");
    EXPECT_EQ(grants, 0);

    Frames(3);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "paused until the answer";
    EXPECT_TRUE(Native::SendMessage("AdEmpty", "ReceiveRewardFromAndroid", "Reward"));
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The first answer used up the stored callback, so a repeated message finds nothing to grant.
    Native::SendMessage("AdEmpty", "ReceiveRewardFromAndroid", "Reward");
    EXPECT_EQ(grants, 1) << "a reward is granted once";
}

// The answer must equal "Reward" exactly: a different case, a trailing space or extra words around
// it grant nothing.
TEST_F(AdEmptyTest, OnlyTheAnswerRewardGrants) {
    ads->AdTag = true;
    struct Case {
        const char* answer;
        int grants;
    };
    const Case cases[] = {{"Reward", 1}, {"fail", 0},   {"Reward fail", 0}, {"failReward", 0},
                          {"", 0},       {"reward", 0}, {"Reward ", 0},     {"1", 0}};
    for (const auto& c : cases) {
        grants = 0;
        // An empty text skips the dialog, so the request goes out and time stops before the call
        // returns.
        ads->ShowRewardPanel("", Grant());
        EXPECT_EQ(Time::timeScale(), 0.0f) << c.answer;
        ads->ReceiveRewardFromAndroid(c.answer);
        EXPECT_EQ(grants, c.grants) << '"' << c.answer << '"';
        EXPECT_EQ(Time::timeScale(), 1.0f) << "time comes back whatever the answer: " << c.answer;
    }
}

TEST_F(AdEmptyTest, NoClosesTheDialogAndAFailedRequestUnpauses) {
    ads->AdTag = true;
    ads->ShowRewardPanel("看视频?", Grant());
    Click("RewardDialog", "Button_No");
    EXPECT_FALSE(Showing("RewardDialog"));
    EXPECT_TRUE(bridge->CallsOf("ADShowReward").empty());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // An empty optional makes the bridge report the call as failed. No answer will follow such a
    // request, so the pause has to be undone within ShowRewardPanel itself.
    bridge->results["ADShowReward"] = std::nullopt;
    ads->ShowRewardPanel("", Grant());
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a request nobody takes must not pause the game for good";
}

// There is room for one pending callback. The second request overwrites the first, so the single
// answer raises grants to 1 and leaves first at 0.
TEST_F(AdEmptyTest, ANewRequestReplacesThePendingOne) {
    ads->AdTag = true;
    int first = 0;
    ads->ShowRewardPanel("", [&] { ++first; });
    ads->ShowRewardPanel("", Grant());
    ads->ReceiveRewardFromAndroid("Reward");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(grants, 1);
}

TEST_F(AdEmptyTest, OneArgumentPanelGrantsNothing) {
    ads->AdTag = true;
    // Plants a leftover callback: if the one-argument form kept it, the answer below would raise
    // grants to 1.
    ads->onReward = Grant();
    ads->ShowRewardPanel("支持我们");
    EXPECT_TRUE(Showing("RewardDialog"));
    // Unlike the form with a callback, this one sends its request along with the dialog, without
    // waiting for Yes.
    EXPECT_EQ(bridge->CallsOf("ADShowReward").size(), 1u);
    ads->ReceiveRewardFromAndroid("Reward");
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Opening the dialog also asks for a native advert. Yes then takes the reward path, which finishes
// at once while AdTag is off, and No asks for an interstitial.
TEST_F(AdEmptyTest, LoopDialog) {
    EXPECT_TRUE(Native::SendMessage("AdEmpty", "ShowLoopDialog", ""));
    EXPECT_TRUE(Showing("LoopDialog"));
    EXPECT_EQ(bridge->CallsOf("ADShowNative").size(), 1u);
    Click("LoopDialog", "Button_Yes");
    EXPECT_FALSE(Showing("LoopDialog"));
    EXPECT_EQ(Time::timeScale(), 1.0f) << "answered at once without the layer";

    ads->ShowLoopDialog();
    Click("LoopDialog", "Button_No");
    EXPECT_FALSE(Showing("LoopDialog"));
    // The calls were not cleared since the start of the test, so a count of 1 also shows that the
    // Yes round asked for no interstitial.
    EXPECT_EQ(bridge->CallsOf("ADShowChaPing").size(), 1u);

    // Clearing the record lets the last check cover just this attempt: in the first scene neither
    // the dialog nor its advert request may appear.
    bridge->calls.clear();
    AdEmpty::InFirstScene = [] { return true; };
    ads->ShowLoopDialog();
    AdEmpty::InFirstScene = [] { return false; };
    EXPECT_FALSE(Showing("LoopDialog"));
    EXPECT_TRUE(bridge->calls.empty());
}

// Takes three routes to an interstitial, namely the member, the static function and a GameOver
// object becoming active. Each must use the platform's method, hence three equal entries per case.
TEST_F(AdEmptyTest, InterstitialsAreNativeAdvertsOnOppo) {
    struct Case {
        AdEmpty::platformName platform;
        const char* method;
    };
    const Case cases[] = {{AdEmpty::platformName::VIVO, "ADShowChaPing"},
                          {AdEmpty::platformName::MI, "ADShowChaPing"},
                          {AdEmpty::platformName::OPPO, "ADShowNative"}};
    for (const auto& c : cases) {
        AdEmpty::platform() = c.platform;
        bridge->calls.clear();
        ads->ADShowChaPing();
        AdEmpty::ADShowChaPing_Static();
        SceneObject* over = host->scene().CreateObject("GameOverScreen");
        // Switched off before GameOver is added, so that its activation, and with it the request,
        // happens later under the log capture.
        over->SetActive(false);
        over->CreateComponent<GameOver>();
        LogCapture log;
        over->SetActive(true);
        EXPECT_TRUE(log.Contains("游戏结束"));
        EXPECT_EQ(bridge->Methods(), (std::vector<std::string>(3, c.method))) << c.method;
        DestroyNow(over);
    }
}

TEST_F(AdEmptyTest, RequestsGoToTheActivityByName) {
    ads->ADShowKaiPing();
    ads->YinSiZhengCe();
    ads->SignoutOnlyAccount();
    ads->Btn_DisableShowBanner();
    ads->Btn_EnableShowBanner();
    ads->Btn_CloseNativeAd();
    ads->ADShowNative(true);
    // Comparing the whole list fixes the order and rules out extra calls. The native names are the
    // contract and may differ from the C++ ones: SignoutOnlyAccount sends "SignOutOnlyAccount",
    // and Btn_CloseNativeAd sends "DestroyNativeAd".
    EXPECT_EQ(bridge->Methods(), (std::vector<std::string>{"ADShowKaiPing", "YinSiZhengCe", "SignOutOnlyAccount",
                                                           "DisableShowBanner", "EnableShowBanner", "DestroyNativeAd",
                                                           "ADShowNative"}));
    EXPECT_EQ(std::get<bool>(bridge->calls.back().args.at(0)), true);
    bridge->results["ADShowQuit"] = std::nullopt;
    ads->ADShowQuit();  // a failed call is ignored
}

TEST_F(AdEmptyTest, LoadingPanelShowsForFourSecondsOfRealTime) {
    SceneObject* panel = host->scene().CreateObject("Loading1");
    panel->SetActive(false);
    Time::timeScale() = 0.0f;  // real time, so a paused game does not keep it up
    ads->Loading(panel);
    EXPECT_TRUE(panel->activeFlag());
    // At 60 frames a second this is 234 frames, or 3.9 seconds. The 12 below make 246, or 4.1
    // seconds, so the four-second limit is bracketed with six frames to spare on either side.
    Frames(60 * 4 - 6);
    EXPECT_TRUE(panel->activeFlag());
    Frames(12);
    EXPECT_FALSE(panel->activeFlag());
}

// ------------------------------------------------------------------ placement

class PlacementTest : public test::AdsTest {};

// A banner 150 high on a screen 1440 high gives an offset of 50, a third of its height, and
// belowAd turns the sign. The offset is replaced, not added to: x goes from 30 to 0, and y from 7
// to 50 rather than 57.
TEST_F(PlacementTest, AdjusterKeepsClearOfTheBanner) {
    AdMob* banner = PluginInterface::AdmobInstance();
    banner->ShowBanner();
    bridge->results["getBannerHeight"] = NativeValue{std::int64_t{150}};
    AdAdjuster::ScreenHeight = [] { return 1440.0f; };
    struct Case {
        bool belowAd;
        float y;
    };
    for (const Case c : {Case{false, 50.0f}, Case{true, -50.0f}}) {
        auto* rt = RectTransform::CreateObject("Element");
        rt->anchorOffset = {30, 7};
        auto* adj = rt->sceneObject()->CreateComponent<AdAdjuster>();
        adj->belowAd = c.belowAd;
        Frames(30);
        EXPECT_EQ(rt->anchorOffset.y, 7.0f) << "not before a second has passed";
        // Brings the total to 61 frames, just past one second.
        Frames(31);
        EXPECT_FLOAT_EQ(rt->anchorOffset.x, 0.0f);
        EXPECT_FLOAT_EQ(rt->anchorOffset.y, c.y) << c.belowAd;
        DestroyNow(rt->sceneObject());
    }
    banner->HideBanner();
    auto* rt = RectTransform::CreateObject("Element");
    // Starts away from zero to show that Adjust clears an old offset when the banner is hidden.
    // Called directly, it does not wait for the second to pass.
    rt->anchorOffset = {0, 50};
    rt->sceneObject()->CreateComponent<AdAdjuster>()->Adjust();
    EXPECT_EQ(rt->anchorOffset.y, 0.0f) << "no banner, no offset";
    AdAdjuster::ScreenHeight = nullptr;
}

// The three manager objects exist as soon as the component is created, before a frame has run. The
// menu keeps checking the preference each frame, yet asks for the banner once although three
// frames pass after the change.
TEST_F(PlacementTest, MenuShowsTheBottomBannerOnceThePopupWasAnswered) {
    SceneObject* o = host->scene().CreateObject("Menu");
    auto* menu = o->CreateComponent<MenuAdManager>();
    EXPECT_NE(host->scene().Find("VmVideoManager"), nullptr);
    EXPECT_NE(host->scene().Find("googleAnalyticsManager"), nullptr);
    EXPECT_NE(host->scene().Find("VmHouseAdManager"), nullptr);
    Frames(3);
    EXPECT_TRUE(menu->hideBanner);
    EXPECT_TRUE(bridge->CallsOf("showBanner").empty());
    prefs->SetInt(MenuAdManager::popupShownPref, 1);
    Frames(3);
    EXPECT_FALSE(menu->hideBanner);
    EXPECT_EQ(bridge->CallsOf("showBanner").size(), 1u);
    auto cfg = bridge->CallsOf("setBannerAdConfiguration");
    EXPECT_EQ(std::get<std::int64_t>(cfg.back().args[0]), 18);
    // Drops earlier calls, so the one hideBanner counted below comes from destroying the menu.
    bridge->calls.clear();
    DestroyNow(o);
    EXPECT_EQ(bridge->CallsOf("hideBanner").size(), 1u);
}

// Setting showBanner is a request that the next frame consumes, resetting the flag as the banner
// appears. Deactivating the object hides the banner again.
TEST_F(PlacementTest, TopBannerWhenAskedButNotInVr) {
    SceneObject* o = host->scene().CreateObject("Screen");
    auto* s = o->CreateComponent<ShowBannerWhenActive>();
    s->showBanner = true;
    Frames(1);
    EXPECT_FALSE(s->showBanner);
    EXPECT_TRUE(PluginInterface::AdmobInstance()->bannerShown);
    EXPECT_EQ(std::get<std::int64_t>(bridge->CallsOf("setBannerAdConfiguration").back().args[0]), 17);
    o->SetActive(false);
    EXPECT_TRUE(s->hidden);
    EXPECT_FALSE(PluginInterface::AdmobInstance()->bannerShown);

    // The first half already recorded a showBanner call, which must go before the check that VR
    // mode lets none through.
    bridge->calls.clear();
    ShowBannerWhenActive::VrModeOn = [] { return true; };
    o->SetActive(true);
    s->showBanner = true;
    Frames(1);
    ShowBannerWhenActive::VrModeOn = [] { return false; };
    EXPECT_TRUE(bridge->CallsOf("showBanner").empty());
}

}  // namespace
}  // namespace emberloft
