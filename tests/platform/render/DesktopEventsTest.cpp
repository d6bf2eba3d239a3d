// The desktop host's window events (SDL's event queue) reaching the game: quitting,
// keys, clicks on the UI, typed text. Skipped where no window can open.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Log.h"
#include "platform/host/DesktopHost.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/store/PngCodec.h"
#include "platform/store/Files.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/AppFolders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiInput.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

// Drives a desktop host with hand-made SDL events and checks what reaches the controls, the UI and
// the host itself. The fixture opens a window, empties SDL's queue and runs one frame; its helpers
// then only push events, so nothing changes until the test runs the next frame. Events pushed
// between two frames are seen together, in the order of pushing, and several tests rely on that.
// The two factory tests use no window: they alter the process's environment, expect no host, and
// put the variables back before checking.
class DesktopEventsTest : public DesktopTest {
protected:
    void SetUp() override {
        // Without a window there is no host to run, so set-up stops before touching the queue or
        // the frame loop.
        if (!OpenWindow(400, 300)) return;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
        // This counts as frame 1, which the quit test relies on when it expects a frame count of
        // 2.
        host->RunFrame();
    }
    // Only the scancode is filled in; the key symbol stays zero, so these tests exercise bindings
    // by physical key. SDL copies a pushed event, which is why a local one will do here and in the
    // helpers below.
    void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // The event carries its own position, cut to whole pixels, so a click needs no Move before it.
    // Press and release are separate calls, which lets a test run frames or push moves between
    // them.
    void Click(const Vector2& p, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
    }
    // Sets the absolute position only. The relative motion stays zero, so this suits a free
    // pointer and not a captured one.
    void Move(const Vector2& p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
    }
    // SDL's text event holds a fixed array of 32 bytes with the terminator, and the copy cuts
    // longer input by bytes, possibly inside a character. Keep the text short: the two Chinese
    // characters used below take 6 bytes.
    void Type(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // Inside this class the method's name hides the component type of the same name, hence the
    // qualified emberloft::Canvas in the body. The returned root is the parent for a test's
    // widgets.
    RectTransform* Canvas() {
        RectTransform* root = RectTransform::CreateObject("Canvas");
        root->sceneObject()->CreateComponent<emberloft::Canvas>();
        return root;
    }
};

TEST_F(DesktopEventsTest, ClosingTheWindowQuitsThroughTheGamesQuitPath) {
    int quits = 0;
    host->onQuit.Subscribe([&] { ++quits; });
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // Five frames are only the upper limit; the close is already queued, so the first of them
    // should end the loop.
    host->Run(5);
    EXPECT_TRUE(host->QuitRequested());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Time::frameCount(), 2) << "the loop stops after the frame that saw the close";
}

TEST_F(DesktopEventsTest, KeysPressAndReleaseTheBoundControls) {
    Key(SDL_SCANCODE_E, true);
    host->RunFrame();
    EXPECT_TRUE(Input::ButtonPressed("Inventory"));
    // No event is pushed for this frame: the key has to stay held from the earlier press alone,
    // until its release arrives.
    host->RunFrame();
    EXPECT_TRUE(Input::ButtonIsHeld("Inventory"));
    Key(SDL_SCANCODE_E, false);
    host->RunFrame();
    EXPECT_TRUE(Input::ButtonReleased("Inventory"));
    // The host's own keys are not controls.
    Key(SDL_SCANCODE_F3, true);
    host->RunFrame();
    EXPECT_FALSE(Input::ButtonIsHeld("Back"));
}

TEST_F(DesktopEventsTest, AClickOnAButtonClicksItAndDigsNothing) {
    // The order matters: the event system made in the second pass stays in the scene, so the pass
    // without one has to come first.
    for (bool withEventSystem : {false, true}) {
        if (withEventSystem) host->scene().CreateObject("EventSystem")->CreateComponent<UiEventSystem>();
        RectTransform* root = Canvas();
        RectTransform* b = RectTransform::CreateObject("Button", root);
        b->SetSize({200, 100});
        b->sceneObject()->CreateComponent<Image>();
        auto* button = b->sceneObject()->CreateComponent<Button>();
        int clicks = 0;
        button->onClick.Subscribe([&] { ++clicks; });
        host->RunFrame();
        const Vector2 mid = host->ScreenSize() * 0.5f;
        Click(mid, true);
        host->RunFrame();
        // The press landed on a widget, so it must not also count as the world's dig control.
        EXPECT_FALSE(Input::ButtonIsHeld("Dig")) << "event system " << withEventSystem;
        Click(mid, false);
        host->RunFrame();
        // Running one more frame before counting also catches a click that is delivered twice.
        host->RunFrame();
        EXPECT_EQ(clicks, 1) << "event system " << withEventSystem;
        EXPECT_FALSE(desk->mouseCaptured());
        // The button's handler refers to this pass's own counter, so the button must go before the
        // pass ends. It also leaves the centre free for the next pass's button.
        DestroyNow(root->sceneObject());
    }
}

TEST_F(DesktopEventsTest, TheLastMoveOfAFrameHoversAndMovesBeforeAClickStayInOrder) {
    RectTransform* root = Canvas();
    Button* buttons[2] = {};
    int clicks[2] = {};
    for (int i = 0; i < 2; ++i) {
        RectTransform* b = RectTransform::CreateObject("Button", root);
        // At a quarter and three quarters of the screen's width, whatever the canvas scale.
        b->anchorMin = b->anchorMax = {i == 0 ? 0.25f : 0.75f, 0.5f};
        b->SetSize({60, 60});
        b->sceneObject()->CreateComponent<Image>();
        buttons[i] = b->sceneObject()->CreateComponent<Button>();
        // The index is captured by value because it changes with the loop; the counters are
        // captured by reference and outlive the frames run below.
        buttons[i]->onClick.Subscribe([&clicks, i] { ++clicks[i]; });
    }
    // Lets the new buttons go through a frame before the pointer is aimed at them.
    host->RunFrame();
    const Vector2 mid = host->ScreenSize() * 0.5f;
    // On a screen 400 wide, the middle is 200, so left is 100 and right is 300, matching the
    // anchors at 0.25 and 0.75.
    const Vector2 left(mid.x * 0.5f, mid.y), right(mid.x * 1.5f, mid.y);
    // Many moves in one frame: the hover ends where the pointer ends.
    for (int k = 0; k < 20; ++k) Move(k % 2 ? right : left);
    // The loop's last step (k = 19) already ends on the right; this keeps the end point there
    // whatever the loop's count.
    Move(right);
    host->RunFrame();
    EXPECT_TRUE(buttons[1]->isHovered());
    EXPECT_FALSE(buttons[0]->isHovered());
    // A move, a press, a move off and back, a release, all in one frame: still a click on the left.
    Move(left);
    // The whole gesture is queued before a single frame runs. Keeping only the frame's last move,
    // or handling moves apart from the buttons, would lose the order this checks.
    Click(left, true);
    Move(mid);
    Move(left);
    Click(left, false);
    Move(right);
    host->RunFrame();
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
    EXPECT_TRUE(buttons[1]->isHovered()) << "the move after the release still arrives";
    EXPECT_FALSE(desk->mouseCaptured());
}

TEST_F(DesktopEventsTest, TypedTextGoesToTheFocusedFieldAndNotToTheControls) {
    RectTransform* root = Canvas();
    RectTransform* f = RectTransform::CreateObject("Field", root);
    f->SetSize({300, 60});
    f->sceneObject()->CreateComponent<Image>();
    RectTransform* label = RectTransform::CreateObject("Text", f);
    label->StretchToParent();
    auto* text = label->sceneObject()->CreateComponent<Text>();
    auto* field = f->sceneObject()->CreateComponent<InputField>();
    // The field shows its content through this separate text component, a child stretched over it.
    field->textView = text;
    std::string submitted;
    field->onSubmit.Subscribe([&](std::string s) { submitted = std::move(s); });
    host->RunFrame();
    // Stops the test here if the field refuses focus, since everything after depends on it.
    ASSERT_TRUE(field->StartEditing());
    host->RunFrame();
    Type("频道");
    // Typing a letter gives both a text event and a key event. W also drives the Vertical axis, so
    // both are sent in one frame to show that only the text counts.
    Key(SDL_SCANCODE_W, true);
    host->RunFrame();
    host->RunFrame();
    EXPECT_EQ(field->text(), "频道");
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f) << "typing does not walk";
    Key(SDL_SCANCODE_W, false);
    Key(SDL_SCANCODE_BACKSPACE, true);
    host->RunFrame();
    // One backspace removes a whole character, here three UTF-8 bytes of the six, and not a single
    // byte.
    EXPECT_EQ(field->text(), "频");
    Key(SDL_SCANCODE_BACKSPACE, false);
    Key(SDL_SCANCODE_RETURN, true);
    host->RunFrame();
    EXPECT_EQ(submitted, "频");
    // Return both submits the text and ends the editing.
    EXPECT_FALSE(field->isFocused());
}

TEST_F(DesktopEventsTest, HostKeysTakeScreenshotsAndShowTheOverlay) {
    SceneObject* cam = host->scene().CreateObject("Main Camera");
    cam->CreateComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    int factsAsked = 0;
    // The counter shows when the host asks for the facts: not at all before F3, at least once
    // after.
    host->SetDebugFacts([&] {
        ++factsAsked;
        return std::string("position 1 2 3");
    });
    Shot before = Capture(0);
    EXPECT_EQ(factsAsked, 0) << "the game's facts are worked out only while the overlay shows";
    Key(SDL_SCANCODE_F2, true);
    Key(SDL_SCANCODE_F3, true);
    host->RunFrame();
    auto shots = Files::List(AppFolders::Data() / "screenshots");
    // The test stops here unless there is exactly one file, because the checks below index the
    // first entry.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_FALSE(PngCodec::Load(shots[0]).empty());
    Shot after = Capture(0);
    // The overlay sits in the top-left corner, with the game's facts.
    EXPECT_GT(ChangedPixels(before, after, {0, 0, 120, 40}), 100);
    EXPECT_GT(factsAsked, 0);
    // Where the picture went, at the bottom left.
    EXPECT_GT(ChangedPixels(before, after, {0, 250, 200, 300}), 100) << "no note of the screenshot";
}

TEST_F(DesktopEventsTest, AClickOnTheWorldCapturesTheMouseAndEscapeReleasesIt) {
    // Asks SDL for relative mode and reads it back, since a video driver may not offer it, then
    // turns it off so the test starts with a free pointer.
    SDL_SetRelativeMouseMode(SDL_TRUE);
    const bool canCapture = SDL_GetRelativeMouseMode() == SDL_TRUE;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!canCapture) GTEST_SKIP() << "this video driver has no relative mouse mode";
    // The scene has no canvas, so this press falls on the world and not on a widget.
    Click(host->ScreenSize() * 0.5f, true);
    host->RunFrame();
    EXPECT_TRUE(desk->mouseCaptured());
    EXPECT_FALSE(Input::ButtonIsHeld("Dig")) << "the capturing click digs nothing";
    Click(host->ScreenSize() * 0.5f, false);
    // The release and the second press share a frame; the release ends the capturing press, so
    // this one counts as new.
    Click(host->ScreenSize() * 0.5f, true);
    host->RunFrame();
    EXPECT_TRUE(Input::ButtonPressed("Dig")) << "captured, the next click digs";
    Click(host->ScreenSize() * 0.5f, false);
    Key(SDL_SCANCODE_ESCAPE, true);
    host->RunFrame();
    EXPECT_FALSE(desk->mouseCaptured());
    // Escape does two things in the same frame: it frees the mouse and still reaches the game as
    // its Back control.
    EXPECT_TRUE(Input::ButtonPressed("Back"));
}

TEST_F(DesktopEventsTest, AControlMarkedAsFreeingThePointerReleasesTheMouse) {
    SDL_SetRelativeMouseMode(SDL_TRUE);
    const bool canCapture = SDL_GetRelativeMouseMode() == SDL_TRUE;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!canCapture) GTEST_SKIP() << "this video driver has no relative mouse mode";
    for (bool marked : {false, true}) {
        host->input().SetFreesPointer("Inventory", marked);
        // Capture is set directly in each pass, so both start alike whatever the pass before left
        // behind.
        desk->SetMouseCaptured(true);
        host->RunFrame();
        ASSERT_TRUE(desk->mouseCaptured());
        EXPECT_TRUE(Screen::pointerCaptured());
        Key(SDL_SCANCODE_E, true);
        host->RunFrame();
        EXPECT_TRUE(Input::ButtonPressed("Inventory"));
        Key(SDL_SCANCODE_E, false);
        host->RunFrame();
        // Checked after the key has gone down and up again: an unmarked control leaves the mouse
        // captured, a marked one frees it. The game's own view through Screen must agree with the
        // host's.
        EXPECT_EQ(desk->mouseCaptured(), !marked) << "marked " << marked;
        EXPECT_EQ(Screen::pointerCaptured(), !marked) << "marked " << marked;
    }
}

TEST_F(DesktopEventsTest, ATouchShowsTheOnScreenControlsAndTheyMove) {
    // (How the game draws them is its own UI's test: tests/ui/desktop/HudWindowTest.cpp.)
    auto* rig = host->input().FindSource<TouchControls>();
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->visible());
    // SDL gives finger positions as shares of the window from 0 to 1, with y growing downwards.
    // The same finger id in each event makes them one touch; going from 0.8 to 0.3 pushes up by
    // half the window's height.
    auto finger = [&](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    // A finger on the move pad (bottom left), then pushed up.
    finger(SDL_FINGERDOWN, 0.12f, 0.8f);
    host->RunFrame();
    finger(SDL_FINGERMOTION, 0.12f, 0.3f);
    host->RunFrame();
    host->RunFrame();
    EXPECT_GT(Input::AxisValue("Vertical"), 0.5f);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(rig->visible());
    finger(SDL_FINGERUP, 0.12f, 0.3f);
    host->RunFrame();
    host->RunFrame();
    // Lifting the finger must return the axis to rest and not leave the last push in force.
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(DesktopHostFactory, NoDisplayGivesNoHostAndSaysWhy) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before the variable is changed, because the pointer from getenv may not stay valid
    // after setenv. Afterwards the old pointer serves only to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    LogCapture log;
    auto host = CreateDesktopHost(DesktopOptions{});
    if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(host, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no display available"));
}

// With no display named at all the host is not made, and the reason says so, rather
// than SDL settling for an invisible window.
TEST(DesktopHostFactory, NoDisplayNamedGivesNoHostAndAReason) {
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        // The optional keeps an unset variable apart from one set to an empty string, so that the
        // loop below restores only those that existed.
        saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(n);
    }
    std::string why;
    auto host = CreateDesktopHost(DesktopOptions{}, &why);
    for (const auto& [n, v] : saved) {
        if (v) setenv(n.c_str(), v->c_str(), 1);
    }
    EXPECT_EQ(host, nullptr);
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
}

}  // namespace
}  // namespace emberloft::test

namespace emberloft::test {
namespace {

// In the headset view each eye shows the UI through the lens: a click lands on the widget
// the eye shows there, not on the one that sits at that pixel of the flat layout.
TEST_F(DesktopEventsTest, InTheHeadsetViewAClickReachesTheWidgetTheEyeShows) {
    RectTransform* root = Canvas();
    int clicks[2] = {};
    for (int i = 0; i < 2; ++i) {
        RectTransform* b = RectTransform::CreateObject("Button", root);
        // One in the middle, one where the left eye's middle is on the window.
        b->anchorMin = b->anchorMax = {i == 0 ? 0.5f : 0.25f, 0.5f};
        b->SetSize({60, 60});
        b->sceneObject()->CreateComponent<Image>();
        b->sceneObject()->CreateComponent<Button>()->onClick.Subscribe([&clicks, i] { ++clicks[i]; });
    }
    host->SetVrEnabled(true);
    host->RunFrame();
    const Vector2 s = host->ScreenSize();
    struct Case {
        const char* where;
        Vector2 at;
        int middle, left;  // clicks so far
    } cases[] = {
        {"the left eye's middle", {s.x * 0.25f, s.y * 0.5f}, 1, 0},
        {"the right eye's middle", {s.x * 0.75f, s.y * 0.5f}, 2, 0},
        {"the dark gap between the eyes", {s.x * 0.5f, s.y * 0.5f}, 2, 0},
    };
    for (const Case& c : cases) {
        // A click that meets no widget, such as one in the gap, can capture the mouse, and a
        // captured pointer would spoil the next case's click.
        desk->SetMouseCaptured(false);
        Click(c.at, true);
        host->RunFrame();
        Click(c.at, false);
        host->RunFrame();
        host->RunFrame();
        // The counts add up over the cases: both eyes show the middle button at their centre,
        // giving 1 and then 2, and the gap adds none. The button at a quarter of the flat layout
        // stays at 0 throughout.
        EXPECT_EQ(clicks[0], c.middle) << c.where;
        EXPECT_EQ(clicks[1], c.left) << c.where;
    }
    host->SetVrEnabled(false);
    desk->SetMouseCaptured(false);
    // The same pixel as the first case, now in the flat view: it hits the button anchored at 0.25
    // instead of the middle one.
    Click({s.x * 0.25f, s.y * 0.5f}, true);
    host->RunFrame();
    Click({s.x * 0.25f, s.y * 0.5f}, false);
    host->RunFrame();
    host->RunFrame();
    EXPECT_EQ(clicks[1], 1) << "the flat view clicks what is at the pixel";
}

}  // namespace
}  // namespace emberloft::test
