// A window's frame time: the clock's by default, or a fixed step for timed runs that
// must show the same scene frame by frame. With the windowed tests, which open windows alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/core/Time.h"
#include "platform/host/DesktopHost.h"
#include "platform/store/AppFolders.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

TEST(DesktopFrameTimeTest, AFixedStepIgnoresTheClock) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    struct Case {
        float fixedDt;
        bool clockTime;  // expect the clock's time instead of fixedDt
    } cases[] = {{0.05f, false}, {0.004f, false}, {0.0f, true}};
    for (const auto& c : cases) {
        TempDir dir;
        AppFolders::Configure(dir.path());
        DesktopOptions o;
        o.width = 160;
        o.height = 120;
        o.vsync = false;
        o.frameCap = 0;
        o.fixedFrameSeconds = c.fixedDt;
        auto host = CreateDesktopHost(o);
        if (!host) GTEST_SKIP() << "no display for a window on this machine";
        host->RunFrame();
        for (int i = 0; i < 3; ++i) {
            // Slower than any of the fixed steps asked for.
            std::this_thread::sleep_for(std::chrono::milliseconds(70));
            host->RunFrame();
            if (c.clockTime) EXPECT_GT(Time::deltaTime(), 0.06f) << "frame " << i;
            else EXPECT_FLOAT_EQ(Time::deltaTime(), c.fixedDt) << "frame " << i;
        }
    }
}

}  // namespace
}  // namespace emberloft::test
