/*
 * Checks the desktop options (field of view, mouse inversion, fullscreen, vsync) and the menu that
 * opens and closes their panel. The option tests first arrange stored preferences and the state of
 * window, mouse and camera, then call Make(), and compare what was applied with what the widgets
 * show. That order matters, because the stored values have taken effect by the time Make()
 * returns. The menu tests instead feed a fake back key and the pointer capture flag, and look at
 * the panel or the button after a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/HostFixture.h"
#include "ui/DesktopSettings.h"
#include "ui/SettingsMenu.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft {
namespace {

class DesktopSettingsTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto source = std::make_unique<DesktopInput>();
        // The input takes ownership of the source in the next line, so a plain pointer is kept to
        // look at it later.
        mouse = source.get();
        host->input().AddSource(std::move(source));
        Scene& scene = host->scene();
        cam = scene.CreateObject("Main Camera")->CreateComponent<Camera>();
        fov = scene.CreateObject("Field Of View")->CreateComponent<Slider>();
        // The slider gets the same limits as the setting, so its value can be compared directly
        // with the applied one.
        fov->minValue = DesktopSettings::minFieldOfView;
        fov->maxValue = DesktopSettings::maxFieldOfView;
        fovLabel = scene.CreateObject("Value")->CreateComponent<Text>();
        invert = scene.CreateObject("Invert")->CreateComponent<Toggle>();
        full = scene.CreateObject("Fullscreen")->CreateComponent<Toggle>();
        vsync = scene.CreateObject("Vsync")->CreateComponent<Toggle>();
    }
    // Builds the component on a new object and wires its widgets before the one frame that lets it
    // start. A test that calls this in a loop destroys the object at the end of each case, so two
    // sets of options do not drive the same camera and toggles.
    DesktopSettings* Make() {
        options = host->scene().CreateObject("Settings")->CreateComponent<DesktopSettings>();
        options->gameCamera = cam;
        options->fieldOfViewSlider = fov;
        options->fieldOfViewLabel = fovLabel;
        options->invertYToggle = invert;
        options->fullscreenToggle = full;
        options->vsyncToggle = vsync;
        Frames(1);
        return options;
    }

    DesktopInput* mouse = nullptr;
    Camera* cam = nullptr;
    Slider* fov = nullptr;
    Text* fovLabel = nullptr;
    Toggle *invert = nullptr, *full = nullptr, *vsync = nullptr;
    DesktopSettings* options = nullptr;
};

// Stored values are rounded to whole degrees and kept in range: 75.4 gives 75, and 200 is cut to
// 110. NaN needs its own case because it compares false with every number, so a simple range test
// can let it through; here it ends as 60.
TEST_F(DesktopSettingsTest, StoredFieldOfViewIsKeptInRange) {
    struct Case {
        std::optional<float> stored;
        float applied;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 60.0f}, {75.4f, 75.0f}, {110.0f, 110.0f}, {200.0f, 110.0f},
        {30.0f, 60.0f},        {-1.0f, 60.0f}, {std::numeric_limits<float>::quiet_NaN(), 60.0f},
    };
    for (const Case& c : cases) {
        // The -999 only labels the case without a stored value in a failure message.
        SCOPED_TRACE(c.stored ? *c.stored : -999.0f);
        if (c.stored) prefs->SetFloat(DesktopSettings::fieldOfViewKey, *c.stored);
        else prefs->DeleteKey(DesktopSettings::fieldOfViewKey);
        // 33 equals none of the expected results, so the camera check fails if the value was not
        // written.
        cam->fieldOfView = 33.0f;
        Make();
        EXPECT_FLOAT_EQ(options->fieldOfView, c.applied);
        EXPECT_FLOAT_EQ(cam->fieldOfView, c.applied);
        EXPECT_FLOAT_EQ(fov->value(), c.applied);
        EXPECT_EQ(fovLabel->text, std::to_string(static_cast<int>(c.applied)));
        DestroyNow(options->sceneObject());
    }
}

// No frame runs between a setter and its checks, so camera, window, toggle and preference must all
// change inside the call itself. The preference holds the rounded 96, not the 95.6 passed in.
TEST_F(DesktopSettingsTest, ChangesApplyAtOnceAndAreStored) {
    Make();
    options->SetFieldOfView(95.6f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 96.0f);
    EXPECT_FLOAT_EQ(prefs->GetFloat(DesktopSettings::fieldOfViewKey), 96.0f);
    options->SetFieldOfView(140.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 110.0f);

    options->SetInvertY(true);
    EXPECT_TRUE(mouse->invertY());
    EXPECT_TRUE(invert->isOn());
    EXPECT_EQ(prefs->GetInt(DesktopSettings::invertYKey, -1), 1);

    options->SetFullscreen(true);
    EXPECT_TRUE(host->fullscreen());
    EXPECT_TRUE(full->isOn());
    EXPECT_EQ(prefs->GetInt(DesktopSettings::fullscreenKey, -1), 1);

    options->SetVsync(false);
    EXPECT_FALSE(host->vsync());
    EXPECT_FALSE(vsync->isOn());
    EXPECT_EQ(prefs->GetInt(DesktopSettings::vsyncKey, -1), 0);
}

// With nothing stored, the starting state must survive and the toggles must show it. With choices
// stored, each is the opposite of the starting state, so every one has to be applied.
TEST_F(DesktopSettingsTest, UnchosenOptionsKeepWhatTheWindowAndBindingsStartedWith) {
    struct Case {
        bool storeChoices;
        bool invertY, fullscreen, vsync;
    };
    // The window starts fullscreen without vsync and the bindings file inverts the mouse.
    for (Case c : {Case{false, true, true, false}, Case{true, false, false, true}}) {
        SCOPED_TRACE(c.storeChoices);
        host->SetFullscreen(true);
        host->SetVsync(false);
        mouse->SetInvertY(true);
        // Stores 0 for inversion and fullscreen and 1 for vsync, or removes the keys so that no
        // choice exists.
        for (const char* key : {DesktopSettings::invertYKey, DesktopSettings::fullscreenKey, DesktopSettings::vsyncKey})
            if (c.storeChoices) prefs->SetInt(key, key == DesktopSettings::vsyncKey ? 1 : 0);
            else prefs->DeleteKey(key);
        Make();
        EXPECT_EQ(options->invertY, c.invertY);
        EXPECT_EQ(mouse->invertY(), c.invertY);
        EXPECT_EQ(host->fullscreen(), c.fullscreen);
        EXPECT_EQ(host->vsync(), c.vsync);
        EXPECT_EQ(std::vector<bool>({invert->isOn(), full->isOn(), vsync->isOn()}),
                  std::vector<bool>({c.invertY, c.fullscreen, c.vsync}));
        DestroyNow(options->sceneObject());
    }
}

// While VR is on, neither the frame update nor the setter may touch the camera, so it stays at the
// 120 set by hand. The setter still remembers 100, which replaces both the earlier 80 and the 60
// left behind when VR ends.
TEST_F(DesktopSettingsTest, VrKeepsItsFieldOfViewAndThePlayersReturnsAfter) {
    Make();
    options->SetFieldOfView(80.0f);
    host->SetVrEnabled(true);
    cam->fieldOfView = 120.0f;
    Frames(1);
    options->SetFieldOfView(100.0f);  // chosen during VR: kept for later
    EXPECT_FLOAT_EQ(cam->fieldOfView, 120.0f);
    host->SetVrEnabled(false);
    cam->fieldOfView = 60.0f;  // what leaving VR sets
    Frames(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 100.0f);
}

class SettingsMenuTest : public test::HostTest {
protected:
    struct Keys : InputSource {
        bool back = false;
        void Poll(Input& in) override {
            in.SetButton("Back", back);
            // Cleared after each poll, so a press lasts one frame and the next poll reports the
            // button as up.
            back = false;
        }
    };
    void SetUp() override {
        HostTest::SetUp();
        auto k = std::make_unique<Keys>();
        keys = k.get();
        host->input().AddSource(std::move(k));
        Scene& scene = host->scene();
        panel = scene.CreateObject("Panel");
        panel->SetActive(false);
        button = scene.CreateObject("Open");
        menu = scene.CreateObject("Menu")->CreateComponent<SettingsMenu>();
        menu->settingsPanel = panel;
        menu->openButton = button;
    }
    // Plays an Escape press over two frames. By the frame that carries the key the mouse is
    // already free, so the menu can tell playing from another screen only by the capture state it
    // saw in the frame before; that is what capturedBefore sets.
    void Press(bool capturedBefore) {
        Screen::pointerCaptured() = capturedBefore;
        Frames(1);
        // The host frees the mouse on the same Escape.
        Screen::pointerCaptured() = false;
        keys->back = true;
        Frames(1);
    }
    Keys* keys = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* button = nullptr;
    SettingsMenu* menu = nullptr;
};

TEST_F(SettingsMenuTest, BackOpensOnlyWhilePlaying) {
    struct Case {
        bool capturedBefore;
        bool backOpens;
        bool messageBox;
        bool opens;
    };
    const std::vector<Case> cases = {
        {true, true, false, true},
        {false, true, false, false},  // the mouse was free: another screen has the back key
        {true, false, false, false},  // the title opens it from its button only
        {true, true, true, false},    // a message box takes the back key
    };
    VmMessageBoxTemplate::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capturedBefore << c.backOpens << c.messageBox);
        // Closes what the previous case may have opened.
        panel->SetActive(false);
        menu->backOpens = c.backOpens;
        if (c.messageBox) {
            VmMessageBox::Show("Title", "Message", VmMsgBoxType::OK);
            Frames(1);
            // Without a box on screen this case would equal the first one, where the menu does
            // open.
            ASSERT_TRUE(VmMessageBox::IsShowingDialog());
        }
        Press(c.capturedBefore);
        EXPECT_EQ(menu->isOpen(), c.opens);
        if (c.messageBox) VmMessageBox::Close();
    }
}

// The menu is seen open after a full frame, so the closing after the next one can only come from
// the capture set in between.
TEST_F(SettingsMenuTest, TakingTheMouseBackClosesIt) {
    menu->Open();
    Frames(1);
    ASSERT_TRUE(menu->isOpen());
    Screen::pointerCaptured() = true;
    Frames(1);
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(SettingsMenuTest, OpenButtonShowsWhileTheMouseIsFreeAndThePanelClosed) {
    struct Case {
        bool captured;
        bool open;
        bool shown;
    };
    // The button needs both a free mouse and a closed panel. Captured with an open panel is left
    // out, since capture closes the panel, as the test above shows.
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.captured << c.open);
        Screen::pointerCaptured() = c.captured;
        if (c.open) menu->Open();
        else menu->Close();
        Frames(1);
        EXPECT_EQ(button->activeFlag(), c.shown);
    }
}

}  // namespace
}  // namespace emberloft
