/*
 * Drives DesktopNativeSide the way game code does, by class name, method name and argument list,
 * and checks the effects where they come out: links handed to an opener, lines in a text record,
 * and messages delivered to scene objects found by name. The base fixture installs the side as the
 * process-wide bridge and takes it down again. The advert fixture builds on it with a layer and
 * two listening objects, and its tests step frames by hand, so what a video or banner does depends
 * on how many frames have run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/native/DesktopAdvertLayer.h"
#include "platform/native/DesktopNativeSide.h"
#include "platform/scene/Scene.h"
#include "platform/store/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

constexpr std::string_view kNotifications = "com.velmora.gameplugins.notifications.NotificationManager";
constexpr std::string_view kAnalytics = "com.velmora.gameplugins.googleanalytics.GoogleAnalyticsManager";
constexpr std::string_view kAdverts = "com.velmora.gameplugins.admob.AdMobManager";

// Receives what the layer tells the game, as the game's advert and video objects would.
struct Listener : Component, NativeMessageReceiver {
    std::vector<std::string> heard;
    bool ReceiveNativeMessage(std::string_view method, std::string_view text) override {
        // Method and text are joined by a colon that stays even when the text is empty, which is
        // why the ready message is expected as "SetAdTagToTrue:".
        heard.push_back(std::string(method) + ":" + std::string(text));
        return true;
    }
};

class DesktopNativeSideTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        DesktopNativeSide::Settings s;
        s.logFile = dir->path() / "native.log";
        s.packageName = "com.emberloft.game";
        s.supportAddress = "support@emberloft.example";
        // Stands in for the system's link opener: it notes the URL and reports success, so a false
        // result from OpenUrl must come from the side itself and no browser starts during a test.
        s.opener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        side = std::make_unique<DesktopNativeSide>(std::move(s));
        // The bridge is installed as a raw pointer while the fixture keeps ownership, so the side
        // must uninstall itself before its memory goes.
        Native::SetBridge(side.get());
    }
    void TearDown() override {
        // The base teardown runs first, while the bridge still exists, so anything it triggers can
        // still make native calls. The address saved afterwards is only compared, never
        // dereferenced, once the side is gone.
        HostTest::TearDown();
        const NativeBridge* installed = side.get();
        side.reset();
        EXPECT_NE(&Native::Bridge(), installed) << "a side that goes uninstalls itself";
    }
    // An absent record file reads as empty text, so a failed write shows up as a mismatch in the
    // comparison.
    std::string Record() const { return Files::ReadText(dir->path() / "native.log").value_or(""); }
    Listener* Listen(const char* object) { return host->scene().CreateObject(object)->CreateComponent<Listener>(); }

    std::unique_ptr<DesktopNativeSide> side;
    std::vector<std::string> opened;
};

TEST_F(DesktopNativeSideTest, LinksOfAnUnsafeFormAreRefusedAndLogged) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {{"https://emberloft.example/help", true},
                          {"mailto:support@emberloft.example?subject=Emberloft 1.0", false},  // a space
                          {"mailto:support@emberloft.example?subject=Emberloft%201.0", true},
                          {"mailto:attacker@evil.example", false},
                          {"http://emberloft.example", false},
                          {"file:///home/player/.ssh/id_rsa", false},
                          {"javascript:alert(1)", false}};
    for (const auto& c : cases) {
        // Both the opened list and the log capture start afresh for each case, so the counts and
        // warnings below belong to one URL alone.
        opened.clear();
        LogCapture log;
        EXPECT_EQ(side->OpenUrl(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(log.Contains(LogLevel::Warning, "refused"), !c.opens) << c.url;
    }
}

// A raw & in the package would begin a second query parameter, so & = < > must arrive as %26 %3D
// %3C %3E. The rating call passes no package and falls back to packageName from the settings.
TEST_F(DesktopNativeSideTest, StoreLinksEscapeThePackage) {
    side->Call(kNotifications, "openStoreToApp", {std::string("com.other.game&x=<y>")});
    side->Call(kNotifications, "openStoreToRate", {});
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://play.google.com/store/apps/details?id=com.other.game%26x%3D%3Cy%3E",
                          "https://play.google.com/store/apps/details?id=com.emberloft.game"}));
}

// Each call becomes one line of tab-separated fields. The empty third argument of the event still
// takes its place, giving two tabs in a row before the 0, and the line break inside the
// notification text turns into a space so that one call can't spread over two lines.
TEST_F(DesktopNativeSideTest, AnalyticsAndNotificationsAreRecordedInTheDataFolder) {
    side->Call(kAnalytics, "logPageView", {std::string("Main Screen")});
    side->Call(kAnalytics, "logEvent",
               {std::string("Initial Open"), std::string("Opened for 10 seconds"), std::string(""), std::int64_t{0}});
    side->Call(kNotifications, "clearNotifications", {});
    side->Call(kNotifications, "startNotification",
               {std::string("1800086400"), std::string("EMBERLOFT"), std::string("快回来\n看看"), std::int64_t{0}});
    EXPECT_EQ(Record(),
              "page\tMain Screen\n"
              "event\tInitial Open\tOpened for 10 seconds\t\t0\n"
              "notifications cleared\n"
              "notification\t1800086400\tEMBERLOFT\t快回来 看看\n");
    EXPECT_TRUE(opened.empty());
}

// No layer is set in this fixture, so showing adverts yields no value, just as an unknown class or
// method does. Asking for the advert manager's instance still succeeds, since it needs no layer.
TEST_F(DesktopNativeSideTest, UnknownCallsAndAdvertsWithoutALayerFail) {
    EXPECT_FALSE(side->Call("com.example.Unknown", "getInstance", {}).has_value());
    EXPECT_FALSE(side->Call(kAnalytics, "noSuchMethod", {}).has_value());
    EXPECT_FALSE(side->Call(Native::currentActivity, "ADShowReward", {std::string("Reward")}).has_value());
    EXPECT_FALSE(side->Call(kAdverts, "showBanner", {}).has_value());
    EXPECT_EQ(Native::AsBool(side->Call(kAdverts, "getInstance", {})), true);
}

// --------------------------------------------------------------- advert layer

class DesktopAdvertLayerTest : public DesktopNativeSideTest {
protected:
    void SetUp() override {
        DesktopNativeSideTest::SetUp();
        layer = DesktopAdvertLayer::Create();
        // The layer is attached and the listeners are created before any frame runs, so the
        // listeners are there to hear the first ready message.
        side->SetAdvertLayer(layer);
        game = Listen("AdEmpty");
        videos = Listen("VmVideoManager");
    }
    DesktopAdvertLayer* layer = nullptr;
    Listener* game = nullptr;
    Listener* videos = nullptr;
};

// Readiness is announced once per object, not once per layer: three frames bring a single message,
// and a new object under the same name gets its own.
TEST_F(DesktopAdvertLayerTest, TellsEachAdvertObjectOnceThatItIsReady) {
    Frames(3);
    EXPECT_EQ(game->heard, std::vector<std::string>{"SetAdTagToTrue:"});
    DestroyNow(game->sceneObject());
    Listener* next = Listen("AdEmpty");
    Frames(3);
    EXPECT_EQ(next->heard, std::vector<std::string>{"SetAdTagToTrue:"});
}

TEST_F(DesktopAdvertLayerTest, AVideoWatchedToTheEndAnswersReward) {
    // One frame lets the ready message arrive; clearing it leaves only the video's answer in the
    // list.
    Frames(1);
    game->heard.clear();
    ASSERT_TRUE(side->Call(Native::currentActivity, "ADShowReward", {std::string("Reward")}).has_value());
    EXPECT_TRUE(layer->VideoShowing());
    EXPECT_EQ(videos->heard, std::vector<std::string>{"VideoShown:Reward"});
    // The refused second request must also stay silent: the final check on videos finds a single
    // VideoShown.
    EXPECT_EQ(Native::AsBool(side->Call(Native::currentActivity, "ADShowReward", {std::string("Reward")})), false)
        << "one video at a time";
    Time::timeScale() = 0.0f;  // the game is paused behind it; the video runs on real time
    // Counting 60 frames to a second, this stops at 297 frames, or 4.95 s, just short of five
    // seconds. The six frames further down reach 303, or 5.05 s, so the video must end between the
    // two.
    Frames(60 * 5 - 3);
    EXPECT_TRUE(layer->VideoShowing());
    EXPECT_GT(layer->VideoTimeLeft(), 0.0f);
    EXPECT_TRUE(game->heard.empty());
    Frames(6);
    EXPECT_FALSE(layer->VideoShowing());
    EXPECT_EQ(game->heard, std::vector<std::string>{"ReceiveRewardFromAndroid:Reward"});
    EXPECT_EQ(videos->heard, (std::vector<std::string>{"VideoShown:Reward", "VideoDismissed:Reward"}));
}

// Closing sends the same message as a full viewing but with "fail" in place of the reward name,
// and does so during the press, before another frame runs. The 360 frames that follow outlast the
// whole video, so a countdown left running would show up as a second answer.
TEST_F(DesktopAdvertLayerTest, ClosingEarlyAnswersFail) {
    Frames(1);
    game->heard.clear();
    side->Call(Native::currentActivity, "ADShowReward", {std::string("Reward")});
    Frames(60);
    SceneObject* close = layer->sceneObject()->Find("Video/Card/Close");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->FindComponent<Button>()->Press());
    EXPECT_FALSE(layer->VideoShowing());
    EXPECT_EQ(game->heard, std::vector<std::string>{"ReceiveRewardFromAndroid:fail"});
    Frames(60 * 6);
    EXPECT_EQ(game->heard.size(), 1u) << "no second answer";
}

TEST_F(DesktopAdvertLayerTest, BannerHeightIsRealWhileItShows) {
    // The height is 50 units on a 480-unit-high screen, scaled to the real height and rounded: a
    // screen 960 high gives 50 * 960 / 480 = 100. It is reported as 0 before the banner shows and
    // after it hides.
    const int expected = static_cast<int>(std::lround(50.0f * host->ScreenSize().y / 480.0f));
    EXPECT_EQ(Native::AsInt(side->Call(kAdverts, "getBannerHeight", {})), 0);
    side->Call(kAdverts, "setBannerAdConfiguration", {std::int64_t{17}});
    side->Call(kAdverts, "showBanner", {});
    EXPECT_TRUE(layer->BannerShowing());
    EXPECT_EQ(Native::AsInt(side->Call(kAdverts, "getBannerHeight", {})), expected);
    auto* strip = layer->sceneObject()->Find("Banner")->FindComponent<RectTransform>();
    EXPECT_EQ(strip->anchorMin.y, 1.0f) << "top centre";
    // Changing the configuration moves the strip already on screen, with no second showBanner
    // call; the same RectTransform is read again.
    side->Call(kAdverts, "setBannerAdConfiguration", {std::int64_t{18}});
    EXPECT_EQ(strip->anchorMin.y, 0.0f) << "bottom centre";
    EXPECT_EQ(Native::AsBool(side->Call(kAdverts, "hideBanner", {})), false);
    EXPECT_FALSE(layer->BannerShowing());
    EXPECT_EQ(Native::AsInt(side->Call(kAdverts, "getBannerHeight", {})), 0);
}

TEST_F(DesktopAdvertLayerTest, InterstitialsAndNativeAdvertsShowTheHouseCard) {
    for (const char* m : {"ADShowChaPing", "ADShowNative", "ADShowKaiPing"}) {
        side->Call(Native::currentActivity, m, {true});
        EXPECT_TRUE(layer->HouseCardShowing()) << m;
        // Without closing the card here, the next method would pass merely because the previous
        // one had left it open.
        layer->CloseHouseCard();
    }
    side->Call(kAdverts, "showInterstitial", {});
    EXPECT_TRUE(layer->HouseCardShowing());
    // The card opened through the advert manager is closed through the activity, so both routes
    // act on the same card.
    side->Call(Native::currentActivity, "DestroyNativeAd", {});
    EXPECT_FALSE(layer->HouseCardShowing());
}

}  // namespace
}  // namespace emberloft
