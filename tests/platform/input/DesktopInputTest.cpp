// Keyboard and mouse, gamepad and touch sources, and the bindings file.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_scancode.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/DesktopBindings.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/GamepadInput.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchControls.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

// Tests call the source's On... methods directly, let Frames run the host, then read the outcome
// through Input. An event shows its effect once a frame has run.
class DesktopInputTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto k = std::make_unique<DesktopInput>();
        // The raw pointer is taken before the move, since k is empty once AddSource has received
        // it.
        keys = k.get();
        host->input().AddSource(std::move(k));
    }
    DesktopInput* keys = nullptr;
};

// All cases share one source, so each has to let its key go before the next begins. With W still
// down, the S case would read 1 - 1 = 0 instead of -1.
TEST_F(DesktopInputTest, DefaultKeysDriveTheNamedControls) {
    struct Case {
        SDL_Scancode key;
        const char* button;  // nullptr: an axis case
        const char* axis;
        float value;
    } cases[] = {
        {SDL_SCANCODE_W, nullptr, "Vertical", 1},    {SDL_SCANCODE_S, nullptr, "Vertical", -1},
        {SDL_SCANCODE_D, nullptr, "Horizontal", 1},  {SDL_SCANCODE_A, nullptr, "Horizontal", -1},
        {SDL_SCANCODE_UP, nullptr, "Vertical", 1},   {SDL_SCANCODE_SPACE, "Jump", nullptr, 0},
        {SDL_SCANCODE_E, "Inventory", nullptr, 0},   {SDL_SCANCODE_F, "Fire", nullptr, 0},
        {SDL_SCANCODE_Q, "Dismount", nullptr, 0},    {SDL_SCANCODE_ESCAPE, "Back", nullptr, 0},
    };
    for (const auto& c : cases) {
        keys->OnKey(c.key, true);
        Frames(1);
        // A button needs two frames to tell its states apart: the press shows on the first, while
        // on the second the button is held without counting as pressed again.
        if (c.button) {
            EXPECT_TRUE(Input::ButtonPressed(c.button)) << c.button;
            Frames(1);
            EXPECT_TRUE(Input::ButtonIsHeld(c.button)) << c.button;
            EXPECT_FALSE(Input::ButtonPressed(c.button)) << "down only once";
        } else {
            EXPECT_EQ(Input::AxisValue(c.axis), c.value) << c.axis;
        }
        keys->OnKey(c.key, false);
        Frames(1);
        if (c.button) EXPECT_TRUE(Input::ButtonReleased(c.button)) << c.button;
        else EXPECT_EQ(Input::AxisValue(c.axis), 0.0f) << c.axis;
    }
}

TEST_F(DesktopInputTest, MouseButtonsDigAndPlaceAndOppositeKeysCancel) {
    keys->OnMouseButton(SDL_BUTTON_LEFT, true);
    keys->OnMouseButton(SDL_BUTTON_RIGHT, true);
    // Opposite keys add up: A gives -1, D gives 1, and the axis reads 0, where a last-key-wins
    // rule would give 1.
    keys->OnKey(SDL_SCANCODE_A, true);
    keys->OnKey(SDL_SCANCODE_D, true);
    Frames(1);
    EXPECT_TRUE(Input::ButtonPressed("Dig"));
    EXPECT_TRUE(Input::ButtonPressed("Place"));
    EXPECT_EQ(Input::AxisValue("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::ButtonIsHeld("Reset")) << "unbound by default";
}

// Down and up both arrive before a frame looks. The press is reported on the first frame and the
// release put off to the second; sampling just the latest key state would lose the tap.
TEST_F(DesktopInputTest, ATapBetweenFramesStillCountsOnce) {
    keys->OnKey(SDL_SCANCODE_SPACE, true);
    keys->OnKey(SDL_SCANCODE_SPACE, false);
    Frames(1);
    EXPECT_TRUE(Input::ButtonPressed("Jump"));
    Frames(1);
    EXPECT_TRUE(Input::ButtonReleased("Jump"));
}

TEST_F(DesktopInputTest, MouseMovementLooksForOneFrame) {
    // Motion adds up until the next frame: x is 10 + 10 = 20 and y is 4 + 0 = 4. At 0.1 per pixel
    // that gives 2.0 and 0.4, and the sign of y is turned because screen y grows downwards.
    keys->OnMouseMotion(10, 4);
    keys->OnMouseMotion(10, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Mouse X"), 2.0f) << "20 pixels at 0.1 each";
    EXPECT_FLOAT_EQ(Input::AxisValue("Mouse Y"), -0.4f) << "moving the mouse down looks down";
    Frames(1);
    EXPECT_EQ(Input::AxisValue("Mouse X"), 0.0f);
}

TEST_F(DesktopInputTest, FlyKeyFlipsTheToggle) {
    EXPECT_FALSE(Input::GetToggle("Fly"));
    for (bool expect : {true, false}) {
        keys->OnKey(SDL_SCANCODE_G, true);
        // Two frames with the key down show that the press flips the toggle, not the holding: a
        // flip per held frame would land back on the old value.
        Frames(2);
        keys->OnKey(SDL_SCANCODE_G, false);
        Frames(1);
        EXPECT_EQ(Input::GetToggle("Fly"), expect);
    }
}

TEST_F(DesktopInputTest, TypingSuppressesKeysButNotThePointer) {
    keys->OnKey(SDL_SCANCODE_W, true);
    Frames(1);
    // Suppression must also take back the share W has already put into Vertical; otherwise the
    // player would keep walking while typing.
    keys->SetSuppressed(true);
    keys->OnKey(SDL_SCANCODE_SPACE, true);
    keys->OnPointer({30, 40});
    keys->OnPointerButton(0, true);
    keys->OnText("你好");
    Frames(1);
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f);
    EXPECT_FALSE(Input::ButtonIsHeld("Jump"));
    EXPECT_EQ(Input::pointerPosition(), Vector2(30, 40));
    EXPECT_TRUE(Input::MousePressed(0));
    EXPECT_EQ(host->input().TextThisFrame(), "你好");
    Frames(1);
    EXPECT_EQ(host->input().TextThisFrame(), "");
}

TEST_F(DesktopInputTest, SharesControlsWithAScript) {
    // A script holds "Horizontal" at 0.5 from frame 1; the keyboard adds its own share.
    auto script = std::make_unique<ScriptedInput>();
    script->Add(1, "Horizontal", 0.5f);
    script->Add(1, "Jump", 1);
    host->input().AddSource(std::move(script));
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.5f);
    // Sources add their shares instead of overwriting each other: 0.5 from the script plus 1 from
    // D is 1.5, with no clamp at 1. Releasing D subtracts 1 and leaves 0.5.
    keys->OnKey(SDL_SCANCODE_D, true);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 1.5f);
    keys->OnKey(SDL_SCANCODE_D, false);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::AxisValue("Horizontal"), 0.5f) << "the keyboard takes back only its share";
    EXPECT_TRUE(Input::ButtonIsHeld("Jump")) << "the keyboard never released the script's button";
}

TEST(DesktopBindingsTest, ParsesOverTheDefaultsAndWarnsPerLine) {
    std::vector<std::string> warnings;
    auto b = DesktopBindings::Parse(
        "# mine\n[keys]\nJump = Left Shift, Mouse Middle\nReset = R ; comment\nFire =\nSing = K\nno equals\n"
        "[gamepad]\nJump = B\nHorizontal+ = A\n[settings]\nmouse_sensitivity = 0.25\ninvert_mouse_y = 1\n"
        "stick_deadzone = 2\n[colours]\nx = 1\n",
        &warnings);
    // A line replaces the default list, so Space is gone from Jump; an empty value, as for Fire,
    // leaves the control without keys.
    EXPECT_EQ(b.keys["Jump"], (DesktopBindings::List{"Left Shift", "Mouse Middle"}));
    EXPECT_EQ(b.keys["Reset"], DesktopBindings::List{"R"});
    EXPECT_TRUE(b.keys["Fire"].empty());
    EXPECT_EQ(b.keys["Dig"], DesktopBindings::List{"Mouse Left"}) << "missing lines keep the default";
    EXPECT_EQ(b.gamepad["Jump"], DesktopBindings::List{"B"});
    EXPECT_FLOAT_EQ(b.mouseSensitivity, 0.25f);
    EXPECT_TRUE(b.invertMouseY);
    EXPECT_FLOAT_EQ(b.stickDeadzone, 0.2f) << "out of range: kept";
    // Prefixes of the expected warnings, in line order. Horizontal+ is refused in the gamepad
    // section, 2 is refused as a dead zone, and the unknown section is reported at its header and
    // once more for the line in it.
    std::vector<std::string> want{"line 6: unknown control \"Sing\"", "line 7: expected \"name = value\"",
                                  "line 10:", "line 14:", "line 15:", "line 16:"};
    ASSERT_EQ(warnings.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(warnings[i].rfind(want[i], 0), 0u) << warnings[i];
}

TEST(DesktopBindingsTest, SerializedDefaultsReadBackTheSame) {
    // Reset has no key by default, and the sensitivity is moved off its 0.1, so a writer that put
    // out just the defaults would be caught.
    DesktopBindings d = DesktopBindings::Defaults();
    d.keys["Reset"] = {"R"};
    d.mouseSensitivity = 0.3f;
    std::vector<std::string> warnings;
    DesktopBindings back = DesktopBindings::Parse(d.Serialize(), &warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(back.keys, d.keys);
    EXPECT_EQ(back.gamepad, d.gamepad);
    EXPECT_FLOAT_EQ(back.mouseSensitivity, 0.3f);
}

TEST(DesktopBindingsTest, WritesTheDefaultsWhenMissing) {
    TempDir dir;
    // The config folder does not exist yet, so the call has to create it along with the file.
    auto path = dir.path() / "config" / "bindings.ini";
    DesktopBindings b = DesktopBindings::LoadOrCreate(path);
    EXPECT_EQ(b.keys, DesktopBindings::Defaults().keys);
    ASSERT_TRUE(Files::Exists(path));
    ASSERT_EQ(Files::WriteAtomic(path, std::string("[keys]\nJump = J\n")), "");
    EXPECT_EQ(DesktopBindings::LoadOrCreate(path).keys["Jump"], DesktopBindings::List{"J"});
}

// A bindings file is the player's to break: a huge one, or one of endless bad lines, must
// not become a huge log or a slow start.
TEST(DesktopBindingsTest, WhatABadFileCanMakeUsLogIsBounded) {
    TempDir dir;
    auto path = dir.path() / "bindings.ini";
    std::string text = "[keys]\nJump = J, " + std::string(5000, 'K') + "\n" + std::string(200000, 'Q') + " = Space\n";
    for (int i = 0; i < 20000; ++i) text += "no equals sign here\n";
    // About 605 KB in all, under the size bound: a larger file would not be read, and the limits
    // on lines and names would go untested.
    ASSERT_LT(text.size(), DesktopBindings::kMaxFileBytes);
    ASSERT_EQ(Files::WriteAtomic(path, text), "");
    {
        LogCapture log;
        DesktopBindings b = DesktopBindings::LoadOrCreate(path);
        EXPECT_EQ(b.keys["Jump"], DesktopBindings::List{"J"});
        // The extra one is the closing summary, which counts the lines that got no warning of
        // their own.
        EXPECT_EQ(log.CountOf(LogLevel::Warning), DesktopBindings::kMaxWarnings + 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "and 19982 more lines"));
        for (const auto& l : log.Lines()) EXPECT_LT(l.text.size(), 300u) << l.text.substr(0, 100);
    }
    // K0 to K99 are a hundred names on one line. Parse keeps them up to its limit without asking
    // whether such keys exist; that is found out in SetBindings.
    std::string many = "[keys]\nJump =";
    for (int i = 0; i < 100; ++i) many += " K" + std::to_string(i) + ",";
    EXPECT_EQ(DesktopBindings::Parse(many, nullptr).keys["Jump"].size(), DesktopBindings::kMaxKeysPerControl);

    // Past the size bound the file is not read at all: one warning, the defaults.
    ASSERT_EQ(Files::WriteAtomic(path, std::string(DesktopBindings::kMaxFileBytes + 1, '#')), "");
    // The file is all '#', which would parse as one comment without a warning, so the single
    // warning has to come from its size.
    LogCapture log;
    EXPECT_EQ(DesktopBindings::LoadOrCreate(path).keys, DesktopBindings::Defaults().keys);
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "bindings.ini"));
}

// Both links look like a missing file to a check that follows them: the first leads nowhere, the
// second to itself. A missing file is the case in which LoadOrCreate writes the defaults.
TEST(DesktopBindingsTest, ALinkToNothingIsLeftInPlaceWithAWarning) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* target;
    } cases[] = {{"dangling.ini", "nowhere.ini"}, {"loop.ini", "loop.ini"}};
    for (const auto& c : cases) {
        auto path = dir.path() / c.name;
        std::filesystem::create_symlink(dir.path() / c.target, path);
        LogCapture log;
        EXPECT_EQ(DesktopBindings::LoadOrCreate(path).keys, DesktopBindings::Defaults().keys);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.name));
        // Writing through the link would create its target, and replacing the file by a rename
        // would turn the link into a plain file. These checks rule out both.
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.name;
        EXPECT_EQ(std::filesystem::read_symlink(path), dir.path() / c.target) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere.ini")) << "nothing written through the link";
    }
}

TEST_F(DesktopInputTest, RebindingMovesTheControlAndUnknownKeysAreSkipped) {
    DesktopBindings b = DesktopBindings::Defaults();
    b.keys["Jump"] = {"J", "No Such Key"};
    // Key names are looked up during SetBindings, so the capture has to be in place before the
    // call.
    LogCapture log;
    keys->SetBindings(b);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No Such Key"));
    keys->OnKey(SDL_SCANCODE_SPACE, true);
    Frames(1);
    EXPECT_FALSE(Input::ButtonIsHeld("Jump"));
    keys->OnKey(SDL_SCANCODE_J, true);
    Frames(1);
    EXPECT_TRUE(Input::ButtonPressed("Jump"));
}

class GamepadInputTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto p = std::make_unique<GamepadInput>();
        pad = p.get();
        host->input().AddSource(std::move(p));
    }
    GamepadInput* pad = nullptr;
};

TEST_F(GamepadInputTest, SticksMoveAndLookButtonsAndTriggersPress) {
    // The left stick at (1, -1) has length 1.414; scaled down to 1 it gives 0.707, the square root
    // of 0.5, on both axes. SDL counts up as negative, hence the turned sign for Vertical.
    pad->OnAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    pad->OnAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);  // pushed forward
    pad->OnAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0.1f);  // inside the dead zone
    pad->OnAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
    pad->OnAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.3f);
    pad->OnButton(SDL_CONTROLLER_BUTTON_A, true);
    Frames(2);
    EXPECT_NEAR(Input::AxisValue("Horizontal"), std::sqrt(0.5f), 1e-3f) << "the diagonal is clamped to length 1";
    EXPECT_NEAR(Input::AxisValue("Vertical"), std::sqrt(0.5f), 1e-3f);
    EXPECT_EQ(Input::AxisValue("Mouse X"), 0.0f);
    EXPECT_TRUE(Input::ButtonIsHeld("Dig"));
    EXPECT_FALSE(Input::ButtonIsHeld("Place")) << "a trigger counts past half-way";
    EXPECT_TRUE(Input::ButtonIsHeld("Jump"));
    // The look speed is per second: 96 units spread over 60 frames give the 1.6 expected here.
    pad->OnAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
    Frames(1);
    EXPECT_NEAR(Input::AxisValue("Mouse X"), 1.6f, 1e-3f) << "full right stick at 60 fps";
    // An unplugged pad sends no button-up, so removal must let go of the stick and A, both still
    // held at this point.
    pad->OnRemoved();
    Frames(1);
    EXPECT_EQ(Input::AxisValue("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::ButtonIsHeld("Jump"));
}

TEST(GamepadInputNames, KnownAndUnknownButtons) {
    EXPECT_EQ(GamepadInput::ButtonOf("start"), SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(GamepadInput::ButtonOf("RightTrigger"), GamepadInput::kRightTrigger);
    EXPECT_EQ(GamepadInput::ButtonOf("Turbo"), -1);
}

class TouchControlsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto t = std::make_unique<TouchControls>();
        touch = t.get();
        // The positions of the widgets depend on the screen, so its size is set before a test asks
        // for one.
        touch->SetScreenSize({1280, 720});
        host->input().AddSource(std::move(t));
    }
    Vector2 CenterOf(const std::string& control) {
        for (const auto& w : touch->widgets())
            if (w.control == control) return w.center;
        ADD_FAILURE() << "no " << control;
        return {0, 0};
    }
    TouchControls* touch = nullptr;
};

TEST_F(TouchControlsTest, PadMovesLookAreaLooksButtonsPress) {
    EXPECT_FALSE(touch->visible());
    Vector2 pad = CenterOf("Move");
    touch->OnFingerDown(1, pad);
    touch->OnFingerMove(1, pad + Vector2(0, -1000));  // far up: clamped to the rim
    touch->OnFingerDown(2, {700, 200});               // the look area
    touch->OnFingerMove(2, {710, 200});
    touch->OnFingerDown(3, CenterOf("Jump"));
    Frames(1);
    EXPECT_TRUE(touch->visible());
    EXPECT_NEAR(Input::AxisValue("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(Input::AxisValue("Horizontal"), 0.0f, 1e-4f);
    EXPECT_NEAR(Input::AxisValue("Mouse X"), 10 * touch->lookSensitivity, 1e-4f);
    EXPECT_TRUE(Input::ButtonPressed("Jump"));
    // Finger 2 stays down without moving, while 1 and 3 lift. The look axis counts movement since
    // the last frame, not the distance from the first touch.
    touch->OnFingerUp(1);
    touch->OnFingerUp(3);
    Frames(1);
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f);
    EXPECT_EQ(Input::AxisValue("Mouse X"), 0.0f) << "a finger held still does not look";
    EXPECT_TRUE(Input::ButtonReleased("Jump"));
}

TEST_F(TouchControlsTest, ARemovedConfigurationWritesNothingUntilRestored) {
    Vector2 pad = CenterOf("Move");
    touch->OnFingerDown(1, pad);
    touch->OnFingerMove(1, pad + Vector2(0, -1000));
    touch->OnFingerDown(3, CenterOf("Jump"));
    Frames(1);
    ASSERT_NEAR(Input::AxisValue("Vertical"), 1.0f, 1e-4f);
    ASSERT_TRUE(Input::ButtonIsHeld("Jump"));
    touch->RemoveAxisConfiguration("Vertical");
    touch->RemoveAxisConfiguration("Jump");
    touch->RemoveAxisConfiguration("MouseX");  // a name the rig does not have: nothing changes
    Frames(1);
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f) << "the held pad's share is taken back";
    EXPECT_FALSE(Input::ButtonIsHeld("Jump"));
    EXPECT_FALSE(touch->HasAxisConfiguration("Vertical"));
    EXPECT_TRUE(touch->HasAxisConfiguration("Horizontal"));
    EXPECT_TRUE(Input::HasAxisConfiguration("Vertical")) << "other sources still drive it";
    // No finger has moved or lifted since the first frame. Restoring brings back the pad's full
    // push and the held button without a new touch.
    touch->RestoreAxisConfiguration("Vertical");
    touch->RestoreAxisConfiguration("Jump");
    Frames(1);
    EXPECT_NEAR(Input::AxisValue("Vertical"), 1.0f, 1e-4f);
    EXPECT_TRUE(Input::ButtonIsHeld("Jump"));
}

TEST_F(TouchControlsTest, EveryButtonSitsOnScreenApartFromTheOthers) {
    for (Vector2 size : {Vector2(1280, 720), Vector2(720, 1280), Vector2(800, 480)}) {
        touch->SetScreenSize(size);
        const auto& w = touch->widgets();
        for (std::size_t i = 0; i < w.size(); ++i) {
            EXPECT_GE(w[i].center.x - w[i].radius, 0);
            EXPECT_LE(w[i].center.x + w[i].radius, size.x);
            EXPECT_GE(w[i].center.y - w[i].radius, 0);
            EXPECT_LE(w[i].center.y + w[i].radius, size.y);
            // Starting at i + 1 visits each pair once. Two circles are apart when the distance of
            // their centres is more than the sum of their radii; touching ones fail too.
            for (std::size_t j = i + 1; j < w.size(); ++j)
                EXPECT_GT(glm::length(w[i].center - w[j].center), w[i].radius + w[j].radius)
                    << w[i].control << " overlaps " << w[j].control << " at " << size.x << "x" << size.y;
        }
    }
}

}  // namespace
}  // namespace emberloft::test
