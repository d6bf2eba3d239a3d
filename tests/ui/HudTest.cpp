// The game's heads-up marks built from widgets: the crosshair follows the mouse capture,
// the touch controls follow the on-screen rig, and neither takes a click.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Screen.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "support/HostFixture.h"
#include "ui/Crosshair.h"
#include "ui/TouchHud.h"

namespace emberloft {
namespace {

// Both helpers work out the on-screen rectangle for the current Screen::size() and look up the
// RectTransform without a null check, so they may only be given components whose object has one.
class HudTest : public test::HostTest {
protected:
    static Vector2 Centre(const Component& c) {
        UiRect r = c.FindComponent<RectTransform>()->GetScreenRect(Screen::size());
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    static Vector2 Size(const Component& c) {
        UiRect r = c.FindComponent<RectTransform>()->GetScreenRect(Screen::size());
        return {r.width, r.height};
    }
};

TEST_F(HudTest, CrosshairShowsWhileThePointerIsCapturedAndTakesNoClick) {
    Crosshair* mark = Crosshair::Create();
    Frames(1);
    EXPECT_FALSE(mark->shown());
    struct Case {
        bool captured;
        Vector2 screen;
        float arm;  // half the bar length
    };
    // Screens of different sizes are followed by a release of the mouse and a new capture, so the
    // mark has to hide and come back.
    const Case cases[] = {{true, {1280, 720}, 8.64f}, {true, {400, 300}, 6.0f}, {false, {1280, 720}, 0}, {true, {1920, 1080}, 12.96f}};
    for (const Case& c : cases) {
        Screen::pointerCaptured() = c.captured;
        Screen::size() = c.screen;
        host->RunFrame();
        Screen::size() = c.screen;  // the headless host writes its own size each frame
        EXPECT_EQ(mark->shown(), c.captured);
        if (!c.captured) continue;
        int bars = 0;
        for (Image* img : mark->sceneObject()->FindComponentsBelow<Image>()) {
            ++bars;
            EXPECT_FALSE(img->takesPointer);
        }
        // Counted so that the pointer check in the loop cannot pass merely because no bar was
        // found.
        EXPECT_EQ(bars, 4);
        EXPECT_FALSE(UiInput::IsPointerOverUi(c.screen * 0.5f)) << "a click at the centre goes to the world";
    }
}

TEST_F(HudTest, TouchControlsAreDrawnWhereTheRigHasThem) {
    auto rigOwned = std::make_unique<TouchControls>();
    TouchControls* rig = rigOwned.get();
    host->input().AddSource(std::move(rigOwned));
    // The rig needs the size before its widget centres are read below, and it must be the size the
    // HUD is measured against.
    rig->SetScreenSize(Screen::size());
    TouchHud* hud = TouchHud::Create();
    Frames(1);
    EXPECT_FALSE(hud->shown()) << "hidden until a finger is used";

    const Vector2 pad = rig->widgets().front().center;
    ASSERT_TRUE(rig->OnFingerDown(1, pad));
    // Screen y grows downwards, so -30 moves the finger up.
    rig->OnFingerMove(1, pad + Vector2(0, -30));
    // The finger calls go straight to the rig, so the test switches the visibility on itself. The
    // frame after it lets the HUD take over the rig's state.
    rig->SetVisible(true);
    Frames(1);
    ASSERT_TRUE(hud->shown());
    const auto& widgets = rig->widgets();
    // The loop reads both lists with one index, so a different length has to stop the test here.
    ASSERT_EQ(hud->controls().size(), widgets.size());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const auto& w = widgets[i];
        const auto& c = hud->controls()[i];
        ASSERT_TRUE(c.disk && c.ring && c.label);
        EXPECT_NEAR(Centre(*c.disk.Get()).x, w.center.x, 0.5f) << w.control;
        EXPECT_NEAR(Centre(*c.disk.Get()).y, w.center.y, 0.5f) << w.control;
        EXPECT_NEAR(Size(*c.disk.Get()).x, 2 * w.radius, 0.5f) << w.control;
        // Colour channels run from 0 to 1, so alpha is scaled to 255 steps: 110 for a pressed
        // control, 55 for a free one.
        EXPECT_FLOAT_EQ(c.disk->color.a * 255.0f, w.pressed ? 110.0f : 55.0f) << w.control;
        EXPECT_EQ(c.label->text, w.label);
        if (!w.label.empty()) {
            // A label may fill 80% of the disk's width plus a pixel for rounding: for a radius of
            // 50 that is 81 of 100 pixels.
            EXPECT_LE(Text::Measure(*c.label.Get(), 0).x, w.radius * 1.6f + 1.0f) << w.label;
        }
        EXPECT_FALSE(UiInput::IsPointerOverUi(w.center)) << "fingers on " << w.control << " go to the rig";
    }
    ASSERT_NE(hud->knob(), nullptr);
    // Only y is compared because the finger moved straight up.
    EXPECT_NEAR(Centre(*hud->knob()).y, rig->padKnob().y, 0.5f);
    EXPECT_LT(rig->padKnob().y, widgets.front().center.y) << "the knob follows the finger up";

    rig->SetVisible(false);
    Frames(1);
    EXPECT_FALSE(hud->shown()) << "the mouse hides them again";
}

}  // namespace
}  // namespace emberloft
