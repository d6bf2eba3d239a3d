/*
 * Checks the settings controller, the button that steps through the quality levels, and the
 * changing text of the loading screen. The fixture builds a small scene with camera, toggles,
 * slider and label, wires it into a controller and runs one frame, in which the controller takes
 * over the stored preferences. The tests then follow a value from the preferences to the widgets
 * and to its effect, such as the camera's far clip plane or the global volume, and back into
 * storage. Preferences a test depends on must therefore be written before the controller is made.
 * The loading test needs none of this and uses a bare host with its own frame time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Event.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/HostFixture.h"
#include "ui/GraphicsToggle.h"
#include "ui/Loading.h"
#include "ui/SettingsController.h"

namespace emberloft {
namespace {

// Each flag is good for one poll: Poll passes it on and then clears it. Setting a flag and running
// one frame gives a press, and the following frame reports the button as up again.
struct BackKey : InputSource {
    bool press = false;
    bool sound = false;
    void Poll(Input& in) override {
        in.SetButton("Back", press);
        in.SetButton("Sound", sound);
        press = false;
        sound = false;
    }
};

DeviceFacts Facts(int memoryMB, std::string model = "Model") {
    DeviceFacts f;
    // The lambdas capture copies, so the facts stay valid after the arguments are gone. Memory and
    // model are the two facts that tests vary; the rest is fixed so that the texts built from them
    // can be compared exactly.
    f.memoryMB = [memoryMB] { return memoryMB; };
    f.model = [model] { return model; };
    f.type = [] { return std::string("Desktop"); };
    f.operatingSystem = [] { return std::string("Linux 6"); };
    f.version = [] { return std::string("1.2.3"); };
    return f;
}

class SettingsTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto key = std::make_unique<BackKey>();
        // The host takes ownership on the next line, so the plain pointer has to be fetched first.
        // Tests use it to press keys.
        back = key.get();
        host->input().AddSource(std::move(key));
        Scene& scene = host->scene();
        cam = scene.CreateObject("Main Camera")->CreateComponent<Camera>();
        panel = scene.CreateObject("Settings Panel");
        auto toggle = [&](const char* name) { return scene.CreateObject(name, panel)->CreateComponent<Toggle>(); };
        on = toggle("Sound On");
        off = toggle("Sound Off");
        low = toggle("Low");
        medium = toggle("Medium");
        high = toggle("High");
        slider = scene.CreateObject("Sensitivity", panel)->CreateComponent<Slider>();
        // The values of the sensitivity test, 3 and 7.5, both lie within this range.
        slider->minValue = 0.5f;
        slider->maxValue = 10.0f;
        label = scene.CreateObject("Version", panel)->CreateComponent<Text>();
    }
    // The settings as the scene wires them; they run their creation at the next frame.
    SettingsController* MakeSettings(int memoryMB = 4096) {
        settings = host->scene().CreateObject("Settings")->CreateComponent<SettingsController>();
        settings->soundOn = on;
        settings->soundOff = off;
        settings->lowQuality = low;
        settings->mediumQuality = medium;
        settings->highQuality = high;
        settings->gameCamera = cam;
        settings->version = label;
        settings->settingsPanel = panel;
        settings->sensitivitySlider = slider;
        // Memory decides the quality only when none is stored. The default of 4096 is above the
        // 3072 limit and gives 2, high.
        settings->device = Facts(memoryMB);
        // The events belong to the fixture and outlive the controller, so a test can fire them
        // and, after the controller is destroyed, check that no subscription is left.
        settings->videoShown = &shown;
        settings->videoDismissed = &dismissed;
        // Records the address instead of opening it, and reports success, which the link methods
        // pass on to their caller.
        settings->openLink = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // The wiring above must be complete before this frame, because the controller's creation
        // already uses it.
        Frames(1);
        return settings;
    }
    // The order matches the quality numbers, so the entry at index 0, 1 or 2 is the toggle for
    // that quality.
    std::vector<bool> QualityToggles() const { return {low->isOn(), medium->isOn(), high->isOn()}; }

    BackKey* back = nullptr;
    Camera* cam = nullptr;
    SceneObject* panel = nullptr;
    Toggle *on = nullptr, *off = nullptr, *low = nullptr, *medium = nullptr, *high = nullptr;
    Slider* slider = nullptr;
    Text* label = nullptr;
    SettingsController* settings = nullptr;
    Event<> shown, dismissed;
    std::vector<std::string> opened;
};

TEST_F(SettingsTest, FirstQualityFollowsDeviceMemory) {
    struct Case {
        int memoryMB;
        int quality;
    };
    // The rows sit on both sides of each limit: 2047 still gives 0 and 2048 gives 1; 3071 still
    // gives 1 and 3072 gives 2.
    for (Case c : {Case{512, 0}, Case{2047, 0}, Case{2048, 1}, Case{3071, 1}, Case{3072, 2}, Case{16384, 2}}) {
        EXPECT_EQ(SettingsController::QualityForMemory(c.memoryMB), c.quality) << c.memoryMB;
    }
}

TEST_F(SettingsTest, FirstStartWith2048MegabytesIsMedium) {
    // Nothing is stored, so the memory picks quality 1, and applying it sets the far clip plane to
    // 60 and the divider to 2.
    MakeSettings(2048);
    EXPECT_EQ(settings->quality, 1);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 60.0f);
    EXPECT_FLOAT_EQ(prefs->GetFloat(SettingsController::dividerKey), 2.0f);
    EXPECT_EQ(QualityToggles(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(prefs->GetInt(SettingsController::qualityKey, -1), 1);  // saved by applying it
}

TEST_F(SettingsTest, StoredQualityAppliesItsRow) {
    struct Case {
        int stored;
        float farClip;
        float divider;
        std::vector<bool> toggles;
    };
    const std::vector<Case> cases = {
        {0, 30.0f, 3.0f, {true, false, false}},
        {1, 60.0f, 2.0f, {false, true, false}},
        {2, 90.0f, 1.0f, {false, false, true}},
        // Out of range: applied as high, the toggles left as the scene had them.
        {7, 90.0f, 1.0f, {true, false, true}},
        {-5, 90.0f, 1.0f, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Low and high on together is a state that no valid row leaves behind. Finding it
        // unchanged shows that an out-of-range value did not touch the toggles.
        low->SetIsOnQuietly(true);
        medium->SetIsOnQuietly(false);
        high->SetIsOnQuietly(true);
        prefs->SetInt(SettingsController::qualityKey, c.stored);
        // 512 MB alone would choose low, so the rows for 1 and 2 show that a stored value wins
        // over the memory.
        MakeSettings(512);
        EXPECT_FLOAT_EQ(cam->farClipPlane, c.farClip);
        EXPECT_FLOAT_EQ(prefs->GetFloat(SettingsController::dividerKey), c.divider);
        EXPECT_EQ(QualityToggles(), c.toggles);
        // The controller has to go before the next row writes its value, because it stores
        // settings while being destroyed and could overwrite that row's input.
        DestroyNow(settings->sceneObject());
    }
}

TEST_F(SettingsTest, QualityTogglesApplyAtOnceAndMissingCameraIsSkipped) {
    MakeSettings(4096);
    settings->ToggleLow(true);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 30.0f);
    EXPECT_EQ(prefs->GetInt(SettingsController::qualityKey, -1), 0);
    settings->ToggleHigh(false);  // a toggle going off changes nothing
    EXPECT_EQ(settings->quality, 0);
    // Without a camera just the clip plane is skipped. It keeps the 30 set by ToggleLow, while the
    // divider still moves on to 2.
    settings->gameCamera = nullptr;
    settings->ToggleMedium(true);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 30.0f);
    EXPECT_FLOAT_EQ(prefs->GetFloat(SettingsController::dividerKey), 2.0f);
}

TEST_F(SettingsTest, SoundFollowsTheStoredSwitch) {
    struct Case {
        bool store;
        int value;
        bool soundOn;
    };
    // A fresh install (nothing stored) starts with sound off.
    for (Case c : {Case{false, 0, false}, Case{true, 1, true}, Case{true, 0, false}}) {
        SCOPED_TRACE(c.value);
        if (c.store)
            prefs->SetInt(SettingsController::soundOnKey, c.value);
        else
            prefs->DeleteKey(SettingsController::soundOnKey);
        // Half volume is neither of the expected results, so reading 1 or 0 afterwards proves that
        // the controller set it.
        AudioListener::volume() = 0.5f;
        MakeSettings();
        EXPECT_EQ(settings->isSoundOn, c.soundOn);
        EXPECT_EQ(on->isOn(), c.soundOn);
        EXPECT_EQ(off->isOn(), !c.soundOn);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.soundOn ? 1.0f : 0.0f);
        DestroyNow(settings->sceneObject());
    }
}

TEST_F(SettingsTest, TheSoundKeySwitchesSoundAndStoresIt) {
    prefs->DeleteKey(SettingsController::soundOnKey);
    MakeSettings();
    Frames(1);
    ASSERT_FALSE(settings->isSoundOn);
    // Sound is off at the start, so the first press turns it on and the second turns it off again.
    for (bool expected : {true, false}) {
        back->sound = true;
        Frames(1);
        EXPECT_EQ(settings->isSoundOn, expected);
        EXPECT_FLOAT_EQ(AudioListener::volume(), expected ? 1.0f : 0.0f);
        // Read while the controller is still alive, so the value cannot come from the saving it
        // does on destruction.
        EXPECT_EQ(prefs->GetInt(SettingsController::soundOnKey, -1), expected ? 1 : 0) << "stored at once";
        // In this frame the source reports the button as up, and the switch must hold its state.
        Frames(1);
        EXPECT_EQ(settings->isSoundOn, expected) << "one press, one switch";
    }
    DestroyNow(settings->sceneObject());
}

TEST_F(SettingsTest, VideosMuteAndRestoreTheChosenSound) {
    MakeSettings();
    settings->ToggleSound(true);
    // A video silences the volume but leaves the choice alone. Dismissing it brings back the
    // choice, so the volume returns to 1 when sound was on and stays at 0 when it was off.
    shown.Invoke();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    dismissed.Invoke();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    settings->ToggleSound(false);
    shown.Invoke();
    dismissed.Invoke();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    settings->SetAudio(true);  // the volume alone, the choice kept
    EXPECT_FALSE(settings->isSoundOn);
    DestroyNow(settings->sceneObject());
    // A subscription left behind would make the event call a controller that no longer exists.
    EXPECT_TRUE(shown.Empty());
    EXPECT_TRUE(dismissed.Empty());
}

TEST_F(SettingsTest, SliderValueIsStoredBySaveOnDestruction) {
    prefs->SetFloat(SettingsController::sensitivityKey, 3.0f);
    MakeSettings();
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    EXPECT_FLOAT_EQ(SettingsController::Sensitivity(), 3.0f);
    slider->SetValue(7.5f);
    // The call takes no argument; the new value comes from the slider. It is held by the
    // controller and reaches the preferences when that is destroyed.
    settings->SetSensitivity();
    EXPECT_FLOAT_EQ(prefs->GetFloat(SettingsController::sensitivityKey), 3.0f);  // not yet saved
    DestroyNow(settings->sceneObject());
    EXPECT_FLOAT_EQ(prefs->GetFloat(SettingsController::sensitivityKey), 7.5f);
}

TEST_F(SettingsTest, SettingsNeverStartedSaveNothing) {
    auto* s = host->scene().CreateObject("Settings")->CreateComponent<SettingsController>();
    // No frame has run, so the controller never took over the stored settings. Saving now would
    // write values nobody chose, and a stored quality would stop the next start from going by the
    // device's memory.
    DestroyNow(s->sceneObject());
    EXPECT_FALSE(prefs->HasKey(SettingsController::qualityKey));
    EXPECT_FALSE(prefs->HasKey(SettingsController::sensitivityKey));
}

TEST_F(SettingsTest, VersionLabelAndBackKey) {
    MakeSettings();
    EXPECT_EQ(label->text, "V:1.2.3");
    // A frame without a press shows that the panel does not close by itself.
    Frames(1);
    EXPECT_TRUE(panel->activeFlag());
    back->press = true;
    Frames(1);
    EXPECT_FALSE(panel->activeFlag());
}

TEST_F(SettingsTest, ContactLinkKeepsDeviceTextsInTheirFields) {
    struct Case {
        std::string model;
        std::string link;
    };
    const std::vector<Case> cases = {
        {"Box", "mailto:help@example.org?subject=Emberloft%201.2.3&body=%20MODEL%20Box%20TYPE%20Desktop%20OS%20Linux%206"},
        {"A&cc=x#y", "mailto:help@example.org?subject=Emberloft%201.2.3"
                     "&body=%20MODEL%20A%26cc%3Dx%23y%20TYPE%20Desktop%20OS%20Linux%206"},
    };
    for (const Case& c : cases) {
        // Spaces become %20, and the model's "&", "=" and "#" become %26, %3D and %23. Unescaped,
        // "&cc=" would begin a new mail field and "#" would cut the link short. The link carries
        // no memory figure, so 0 will do here.
        EXPECT_EQ(SettingsController::ContactLink("help@example.org", Facts(0, c.model)), c.link);
    }
}

TEST_F(SettingsTest, LinksNeedAnAddressFromTheBuild) {
    MakeSettings();
    // Nothing in the keys: no link is offered.
    EXPECT_FALSE(settings->ContactUs());
    EXPECT_FALSE(settings->PrivacyPolicy());
    EXPECT_FALSE(settings->TermsOfService());
    EXPECT_TRUE(opened.empty());
    settings->supportAddress = "help@example.org";
    settings->privacyPolicyPage = "https://example.org/privacy";
    settings->termsOfServicePage = "https://example.org/terms";
    EXPECT_TRUE(settings->ContactUs());
    EXPECT_TRUE(settings->PrivacyPolicy());
    EXPECT_TRUE(settings->TermsOfService());
    ASSERT_EQ(opened.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(opened[0].rfind("mailto:help@example.org?subject=", 0), 0u);
    EXPECT_EQ(opened[1], "https://example.org/privacy");
    EXPECT_EQ(opened[2], "https://example.org/terms");
    // The page is still set, but with nothing to open it the call has to report failure.
    settings->openLink = nullptr;
    EXPECT_FALSE(settings->PrivacyPolicy());
}

TEST_F(SettingsTest, GraphicsToggleStepsLowMediumHigh) {
    MakeSettings(4096);
    Scene& scene = host->scene();
    auto* g = scene.CreateObject("Quality Button")->CreateComponent<GraphicsToggle>();
    SceneObject* buttons[3] = {scene.CreateObject("Low"), scene.CreateObject("Medium"), scene.CreateObject("High")};
    g->lowButton = buttons[0];
    g->mediumButton = buttons[1];
    g->highButton = buttons[2];
    g->lowToggle = low;
    g->mediumToggle = medium;
    g->highToggle = high;
    g->settingsController = settings;
    auto shownButtons = [&] {
        return std::vector<bool>{buttons[0]->activeFlag(), buttons[1]->activeFlag(), buttons[2]->activeFlag()};
    };
    Frames(1);
    EXPECT_EQ(shownButtons(), (std::vector<bool>{false, false, true}));  // 4096 MB chose high
    struct Step {
        void (GraphicsToggle::*click)();
        int quality;
        float farClip;
    };
    // Each click method is named after the button that is showing, not after the level it leads
    // to. From high the steps go to low, then to medium, then back to high, so the order of the
    // rows matters.
    const std::vector<Step> steps = {
        {&GraphicsToggle::ClickHigh, 0, 30.0f},
        {&GraphicsToggle::ClickLow, 1, 60.0f},
        {&GraphicsToggle::ClickMedium, 2, 90.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.quality);
        (g->*s.click)();
        // The buttons follow the stored quality when a frame runs; the end of this test relies on
        // that by changing just the preference.
        Frames(1);
        std::vector<bool> only(3, false);
        // Buttons and toggles are both listed as low, medium, high, so the quality serves as the
        // index of the one entry that is on.
        only[static_cast<std::size_t>(s.quality)] = true;
        EXPECT_EQ(shownButtons(), only);
        EXPECT_EQ(QualityToggles(), only);
        EXPECT_EQ(prefs->GetInt(SettingsController::qualityKey, -1), s.quality);
        EXPECT_FLOAT_EQ(cam->farClipPlane, s.farClip);
    }
    // An unknown stored value leaves the buttons as they are.
    prefs->SetInt(SettingsController::qualityKey, 9);
    Frames(1);
    EXPECT_EQ(shownButtons(), (std::vector<bool>{false, false, true}));
}

class LoadingTextTest : public test::HostTest {};

TEST_F(LoadingTextTest, DotsCycleAndEverySubTextShowsOnce) {
    // At 0.6 s a frame the text moves on by one step in each frame, which lets the loop below
    // count steps in frames.
    host->SetFrameSeconds(0.6f);
    Scene& scene = host->scene();
    auto* screen = scene.CreateObject("Loading")->CreateComponent<Loading>();
    screen->LoadingText = scene.CreateObject("Text")->CreateComponent<Text>();
    screen->LoadingSubText = scene.CreateObject("Sub")->CreateComponent<Text>();
    Frames(1);  // starts and takes its first step
    const std::vector<std::string> list = Loading::DefaultSubTexts();
    const std::set<std::string> all(list.begin(), list.end());
    // The set drops repeats, so this makes sure that there are sixteen different sub-texts to wait
    // for.
    ASSERT_EQ(all.size(), 16u);
    std::vector<std::string> texts;
    std::vector<std::string> subTexts;
    // 72 steps are 18 rounds of the four dot texts. One sub-text is noted per round, which covers
    // the 17 needed below.
    for (int step = 0; step < 4 * 18; ++step) {
        // Read before the frame runs, so the first entry is the step already taken above, the text
        // with one dot.
        texts.push_back(screen->LoadingText->text);
        if (screen->loadingCycleCount == 0) subTexts.push_back(screen->LoadingSubText->text);
        Frames(1);
    }
    const std::vector<std::string> dots = {"BUILDING WORLD.", "BUILDING WORLD..", "BUILDING WORLD...",
                                           "BUILDING WORLD"};
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], dots[i % 4]) << i;
    // The first sixteen returns to no dots show sixteen different sub-texts, then it stays.
    ASSERT_GE(subTexts.size(), 17u);
    std::set<std::string> distinct(subTexts.begin(), subTexts.begin() + 16);
    EXPECT_EQ(distinct, all);
    // The sixteenth sub-text used up the list, so the seventeenth round has nothing new and keeps
    // the last one.
    EXPECT_EQ(subTexts[16], subTexts[15]);
    EXPECT_TRUE(screen->loadingSubTextStrings.empty());
}

}  // namespace
}  // namespace emberloft
