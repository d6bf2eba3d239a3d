// The settings screen as built: its widgets reach the settings, the view changes at
// once, and the screen opens and closes from its buttons.
#include "content/SettingsScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/HostFixture.h"
#include "ui/DesktopSettings.h"
#include "ui/ScriptedUi.h"
#include "ui/SettingsController.h"
#include "ui/SettingsMenu.h"

namespace emberloft::test {
namespace {

// Drives the settings screen through its own widgets and checks three places for each change: the
// widget, the live setting and the stored preference. Build() makes a camera and a settings
// controller, joins them to the screen and runs one frame. Widget() then finds controls by their
// path under the panel. Choices meant to be there at the start are stored before Build(), and the
// menu must be open before its widgets are clicked.
class SettingsScreenTest : public HostTest {
protected:
    // The device's answers are replaced with fixed ones, so the results don't depend on the
    // machine running the tests.
    void Build(int memoryMB = 4096) {
        Scene& scene = host->scene();
        cam = scene.CreateObject("Main Camera")->CreateComponent<Camera>();
        settings = scene.CreateObject("Settings")->CreateComponent<SettingsController>();
        settings->gameCamera = cam;
        // Captures the number by value, because the controller keeps this function after Build()
        // has returned.
        settings->device.memoryMB = [memoryMB] { return memoryMB; };
        settings->device.version = [] { return std::string("4.5"); };
        screen = BuildSettingsScreen(*settings, cam);
        Frames(1);
    }
    // Null when either the object or the component is missing. The tests dereference the result
    // directly, so a renamed widget stops the run instead of failing one check.
    template <class T> T* Widget(const std::string& path) {
        SceneObject* o = screen.panel->Find(path);
        return o ? o->FindComponent<T>() : nullptr;
    }
    Camera* cam = nullptr;
    SettingsController* settings = nullptr;
    SettingsScreen screen;
};

TEST_F(SettingsScreenTest, ShowsTheStoredChoices) {
    prefs->SetInt(SettingsController::soundOnKey, 1);
    prefs->SetInt(SettingsController::qualityKey, 0);
    prefs->SetFloat(SettingsController::sensitivityKey, 3.5f);
    prefs->SetFloat(DesktopSettings::fieldOfViewKey, 85.0f);
    Build();
    EXPECT_TRUE(Widget<Toggle>("Sound On")->isOn());
    EXPECT_FALSE(Widget<Toggle>("Sound Off")->isOn());
    // Compared as one list, so a failure shows the state of all three toggles together.
    EXPECT_EQ(std::vector<bool>({Widget<Toggle>("Low")->isOn(), Widget<Toggle>("Medium")->isOn(),
                                 Widget<Toggle>("High")->isOn()}),
              std::vector<bool>({true, false, false}));
    EXPECT_FLOAT_EQ(Widget<Slider>("Sensitivity")->value(), 3.5f);
    EXPECT_FLOAT_EQ(Widget<Slider>("Field Of View")->value(), 85.0f);
    EXPECT_EQ(Widget<Text>("Field Of View Value")->text, "85");
    EXPECT_EQ(Widget<Text>("Version")->text, "V:4.5");
    // No addresses in this build: no links offered.
    for (const char* link : {"Contact", "Privacy", "Terms"}) EXPECT_FALSE(screen.panel->Find(link)->activeFlag()) << link;
}

TEST_F(SettingsScreenTest, EachWidgetAppliesAtOnceAndIsStored) {
    Build();
    screen.menu->Open();  // a closed screen takes no clicks
    Frames(1);
    struct Case {
        const char* toggle;
        float farClip;
        int quality;
    };
    // Each click has to move the choice on from the one before, so the checks also cover switching
    // the earlier toggle off.
    for (Case c : {Case{"Low", 30, 0}, Case{"Medium", 60, 1}, Case{"High", 90, 2}}) {
        SCOPED_TRACE(c.toggle);
        Widget<Toggle>(c.toggle)->OnPointerClick();
        EXPECT_FLOAT_EQ(cam->farClipPlane, c.farClip);
        // The fallback of -1 tells a missing key from Low, which is stored as 0.
        EXPECT_EQ(prefs->GetInt(SettingsController::qualityKey, -1), c.quality);
        // The three toggles act as one choice: after any click exactly one is on, never none or
        // two.
        int on = 0;
        for (const char* t : {"Low", "Medium", "High"}) on += Widget<Toggle>(t)->isOn() ? 1 : 0;
        EXPECT_EQ(on, 1);
    }
    Widget<Toggle>("Sound On")->OnPointerClick();
    EXPECT_TRUE(settings->isSoundOn);
    EXPECT_EQ(prefs->GetInt(SettingsController::soundOnKey, -1), 1);
    Widget<Toggle>("Sound Off")->OnPointerClick();
    EXPECT_FALSE(settings->isSoundOn);
    EXPECT_EQ(prefs->GetInt(SettingsController::soundOnKey, -1), 0);

    // Halfway along the slider is 85, so this checks the slider's range as well as the link to the
    // camera.
    Widget<Slider>("Field Of View")->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 85.0f);
    EXPECT_EQ(Widget<Text>("Field Of View Value")->text, "85");
    Widget<Slider>("Sensitivity")->SetValue(4.0f);
    EXPECT_FLOAT_EQ(SettingsController::Sensitivity(), 4.0f);
    Widget<Toggle>("Invert Y")->OnPointerClick();
    EXPECT_EQ(prefs->GetInt(DesktopSettings::invertYKey, -1), 1);
    Widget<Toggle>("Fullscreen")->OnPointerClick();
    EXPECT_TRUE(host->fullscreen());
    Widget<Toggle>("Vsync")->OnPointerClick();  // on at start: now off
    EXPECT_FALSE(host->vsync());
}

TEST_F(SettingsScreenTest, OpensFromItsButtonAndCloseSavesTheSlider) {
    Build();
    ASSERT_FALSE(screen.menu->isOpen());
    // Clicked by name as a user would, rather than through menu->Open(), so the button's own
    // wiring is tested.
    ASSERT_TRUE(ScriptedUi::Click("Open Settings"));
    EXPECT_TRUE(screen.menu->isOpen());
    Frames(1);
    // The menu's state is checked straight after the click, but the button only after a frame has
    // run.
    EXPECT_FALSE(host->scene().Find("Settings Screen/Open Settings")->activeFlag()) << "hidden while open";
    // Differs from the default of 2, so the value read back after closing can't be an untouched
    // one.
    Widget<Slider>("Sensitivity")->SetValue(5.0f);
    ASSERT_TRUE(ScriptedUi::Click("Settings Panel/Close"));
    EXPECT_FALSE(screen.menu->isOpen());
    // Read from the preferences, not the slider, to show that the value was stored by the time the
    // screen closed.
    EXPECT_FLOAT_EQ(prefs->GetFloat(SettingsController::sensitivityKey), 5.0f);
    Frames(1);
    EXPECT_TRUE(host->scene().Find("Settings Screen/Open Settings")->activeFlag());
}

}  // namespace
}  // namespace emberloft::test
