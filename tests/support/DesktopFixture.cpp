/*
 * Opens a desktop window for a test, runs frames in it and reads the picture back. OpenWindow has
 * to succeed before Capture is called, because it creates the host that both Capture and desk rely
 * on.
 */
#include "support/DesktopFixture.h"

#include <cstdlib>
#include <filesystem>

#include "platform/render/RenderSettings.h"
#include "platform/store/PngCodec.h"
#include "platform/store/AppFolders.h"
#include "platform/ui/UiInput.h"

namespace emberloft::test {

bool DesktopTest::OpenWindow(int width, int height, const std::string& screenshotPath, float fixedFrameSeconds) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none. The last argument 0 keeps a value already set outside, and
    // the variables must be in place before the host is created.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Mesa's software rasteriser draws the same picture on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    dir = std::make_unique<TempDir>();
    AppFolders::Configure(dir->path());
    DesktopOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.frameCap = 0;
    o.screenshotPath = screenshotPath;
    o.fixedFrameSeconds = fixedFrameSeconds;
    host = CreateDesktopHost(o);
    // GTEST_SKIP returns from the function it stands in without a value, which a bool function
    // cannot do, hence the void lambda.
    if (!host) {
        // A skip from a helper: the test body does not run after a SetUp that skipped.
        [] { GTEST_SKIP() << "no display for a window on this machine"; }();
        return false;
    }
    desk = static_cast<DesktopHost*>(host.get());
    return true;
}

void DesktopTest::TearDown() {
    // The host goes first; dir stays until the fixture is destroyed, so the data folder still
    // exists during shutdown.
    host.reset();
}

Shot DesktopTest::Capture(int frames) {
    for (int i = 0; i < frames; ++i) host->RunFrame();
    Shot s;
    s.px = desk->CaptureFrame(s.w, s.h);
    if (const char* keep = std::getenv("EMBERLOFT_TEST_SHOTS")) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The counter starts at 0 for each test, giving names such as Name-0.png and Name-1.png.
        PngCodec::Save(std::filesystem::path(keep) / (std::string(info->name()) + "-" + std::to_string(shots_++) + ".png"),
                           s.w, s.h, s.px);
    }
    return s;
}

}  // namespace emberloft::test
