#pragma once
// The desktop host in a real window for the windowed tests (Xvfb, or SDL's offscreen
// driver when there is no X display), with a throwaway data folder. Where no window
// can open, the test is skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/DesktopHost.h"
#include "support/HostFixture.h"
#include "support/PixelProbe.h"

namespace emberloft::test {

class DesktopTest : public ::testing::Test {
protected:
    /// Opens the window; false when none can open (the test is then marked skipped, and
    /// the caller's SetUp should return). A screenshot path is written when the host quits.
    /// A positive fixedFrameSeconds steps the game by that time each frame, whatever the
    /// machine's load, for tests that wait on the game's clock.
    bool OpenWindow(int width, int height, const std::string& screenshotPath = {}, float fixedFrameSeconds = 0.0f);
    void TearDown() override;
    /// Runs `frames` frames and reads the window's picture back. With
    /// EMBERLOFT_TEST_SHOTS=DIR each capture is also kept there as a PNG, to look at.
    Shot Capture(int frames = 1);

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Host> host;
    DesktopHost* desk = nullptr;

private:
    int shots_ = 0;
};

}  // namespace emberloft::test
