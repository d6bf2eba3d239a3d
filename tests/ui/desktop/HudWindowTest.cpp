// The game's crosshair and touch controls drawn by the desktop host in a real window
// (Xvfb, or SDL's offscreen driver without an X display).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Screen.h"
#include "platform/host/DesktopHost.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PngCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/HostFixture.h"
#include "ui/Crosshair.h"
#include "ui/PlayHint.h"
#include "ui/TouchHud.h"

namespace emberloft::test {
namespace {

// Opens a real window with a black background and the game's overlay, runs one frame, and lets the
// tests send SDL events and read pixels back. Tests are skipped where no window can be opened.
class HudWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty DISPLAY counts as none. The last argument, 0, keeps a driver already chosen in
        // the environment.
        if (const char* d = std::getenv("DISPLAY"); !d || !*d) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        dir = std::make_unique<TempDir>();
        // Has to come before the host is created, so that the host starts with its folders inside
        // the temporary directory.
        AppFolders::Configure(dir->path());
        DesktopOptions o;
        o.width = 400;
        o.height = 300;
        o.vsync = false;
        o.frameCap = 0;
        host = CreateDesktopHost(o);
        // Skipping in SetUp also skips the test body, but TearDown still runs; resetting the null
        // host there does nothing.
        if (!host) GTEST_SKIP() << "no display for a window on this machine";
        desk = static_cast<DesktopHost*>(host.get());
        // Drops events queued while the window opened, so that they do not mix with the ones a
        // test sends.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        host->scene().CreateObject("Main Camera")->CreateComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
        Crosshair::Create();
        TouchHud::Create();
        host->RunFrame();
    }
    // Ends the host while the temporary directory still exists. desk points into it and must not
    // be used afterwards.
    void TearDown() override { host.reset(); }
    struct Shot {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        // Takes a position as fractions of the picture, so the tests do not depend on its pixel
        // size. At 400 by 300, (0.5, 0.5) is row 150, column 200: pixel 60200, byte 240800. Both
        // fractions must stay below 1, or the index leaves its row or the buffer.
        int Red(float fx, float fy) const {
            auto i = (static_cast<std::size_t>(fy * static_cast<float>(h)) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(fx * static_cast<float>(w))) * 4;
            return px[i];
        }
    };
    // CaptureFrame fills in the width and height along with the pixels. If EMBERLOFT_TEST_SHOTS
    // names a folder, the picture is also saved there for viewing.
    Shot Capture(const char* name) {
        Shot s;
        s.px = desk->CaptureFrame(s.w, s.h);
        if (const char* keep = std::getenv("EMBERLOFT_TEST_SHOTS")) PngCodec::Save(std::filesystem::path(keep) / name, s.w, s.h, s.px);
        return s;
    }
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Host> host;
    DesktopHost* desk = nullptr;
};

TEST_F(HudWindowTest, ATouchShowsTheControlsOnTheRight) {
    Shot before = Capture("TouchControls-before.png");
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window, the same scale Red uses, so the
    // touched spot can be probed directly.
    e.tfinger.x = 0.12f;
    e.tfinger.y = 0.8f;
    SDL_PushEvent(&e);
    host->RunFrame();
    host->RunFrame();
    Shot after = Capture("TouchControls.png");
    // Compares with the picture before the touch and asks for more than 20 steps of 255, so small
    // drawing differences do not count.
    auto lighter = [&](float fx, float fy) { return after.Red(fx, fy) > before.Red(fx, fy) + 20; };
    EXPECT_TRUE(lighter(0.97f, 0.9f) || lighter(0.9f, 0.85f)) << "the buttons are drawn on the right";
    EXPECT_TRUE(lighter(0.12f, 0.8f)) << "the pad and its knob under the finger";
}

TEST_F(HudWindowTest, TheCrosshairShowsWhileTheMouseIsCaptured) {
    // Tries the mode and reads it back, as a driver may refuse it, then turns it off so the test
    // starts with a free mouse.
    SDL_SetRelativeMouseMode(SDL_TRUE);
    const bool canCapture = SDL_GetRelativeMouseMode() == SDL_TRUE;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!canCapture) GTEST_SKIP() << "this video driver has no relative mouse mode";
    host->RunFrame();
    Shot free = Capture("Crosshair-free.png");
    EXPECT_LT(free.Red(0.5f, 0.5f), 40) << "no mark while the mouse is free";
    desk->SetMouseCaptured(true);
    host->RunFrame();
    Shot held = Capture("Crosshair.png");
    EXPECT_GT(held.Red(0.5f, 0.5f), 180) << "the white mark at the centre";
    // A tenth of the height above the centre, 30 pixels in a 300-pixel picture, must still be
    // background.
    EXPECT_LT(held.Red(0.5f, 0.4f), 40) << "only a small mark";
}

// Touch aims through the centre as the mouse does; the hint is for a free mouse only.
TEST_F(HudWindowTest, TheMarkShowsOnTouchAndTheHintOnlyWhileTheMouseIsFree) {
    PlayHint* hint = PlayHint::Create();
    // front() needs at least one entry, which the Crosshair made in SetUp provides.
    Crosshair* mark = host->scene().FindComponentsInScene<Crosshair>().front();
    host->RunFrame();
    EXPECT_TRUE(hint->shown()) << "the mouse is free at the start";
    EXPECT_FALSE(mark->shown());
    {
        // A screen open over the middle (a menu) is what the free mouse is for.
        RectTransform* menu = RectTransform::CreateObject("Menu");
        // Puts the menu in front of canvases with a lower draw order.
        menu->sceneObject()->CreateComponent<Canvas>()->drawOrder = 10;
        RectTransform* page = RectTransform::CreateObject("Page", menu);
        page->StretchToParent();
        page->sceneObject()->CreateComponent<Image>();
        host->RunFrame();
        EXPECT_FALSE(hint->shown()) << "no hint over an open menu";
        menu->sceneObject()->SetActive(false);
        host->RunFrame();
        EXPECT_TRUE(hint->shown()) << "the hint is back once the menu closes";
    }
    SDL_SetRelativeMouseMode(SDL_TRUE);
    const bool canCapture = SDL_GetRelativeMouseMode() == SDL_TRUE;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    // Without capture support just this part is left out, and the touch checks below still run.
    if (canCapture) {
        desk->SetMouseCaptured(true);
        host->RunFrame();
        EXPECT_FALSE(hint->shown()) << "no hint while the game has the mouse";
        EXPECT_TRUE(mark->shown());
        // Frees the mouse again, so that the hint vanishing below is due to the touch.
        desk->SetMouseCaptured(false);
        host->RunFrame();
        EXPECT_TRUE(hint->shown());
    }
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.12f;
    e.tfinger.y = 0.8f;
    SDL_PushEvent(&e);
    host->RunFrame();
    host->RunFrame();
    EXPECT_TRUE(mark->shown()) << "the mark shows with the touch controls";
    EXPECT_FALSE(hint->shown()) << "no click to ask for on touch";
}

}  // namespace
}  // namespace emberloft::test
