// The block menu: building it at start (every entry's button with its icon requested,
// the 21 creature buttons, the hot bar, the reward screen, the popup), then the frames
// until every block icon is drawn (all are cells of one sheet, drawn in one pass), headless
// and in a 1280 x 720 window (SDL's offscreen driver without an X display); and opening
// plus closing the menu.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "inventory/InventoryController.h"
#include "inventory/InventoryScreen.h"
#include "platform/core/Log.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "ui/VmMessageBoxTemplate.h"

using namespace emberloft;

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("emberloft-inventory-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        AppFolders::Configure(d);
        return d;
    }();
    return dir;
}

std::unique_ptr<Host> MakeHost(bool window) {
    Log::SetConsoleLevel(LogLevel::Error);
    if (!window) return std::make_unique<HeadlessHost>();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DesktopOptions o;
    o.vsync = false;
    o.frameCap = 0;
    return CreateDesktopHost(o);
}

void Stage(Host& host) {
    Scene& scene = host.scene();
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->CreateComponent<Camera>();
    scene.CreateObject("Sun")->CreateComponent<Light>();
    VmMessageBoxTemplate::Create();
}

bool AllIconsDrawn(const InventoryController& inv) {
    for (auto& b : inv.blockObjs)
        if (b && b->category != BlockObj::BlockCategory::None && !b->MenuIconReady()) return false;
    return true;
}

/// Times the build (Arg 0) or the build and the frames until every icon is drawn (Arg 1).
void MenuBuild(benchmark::State& state, bool window) {
    const bool untilDrawn = state.range(0) == 1;
    std::shared_ptr<Texture> atlas;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto store = Folder() / "prefs.db";
        std::filesystem::remove(store);
        auto prefs = std::make_unique<PreferenceStore>(store);
        auto host = MakeHost(window);
        if (!host) {
            state.SkipWithError("no display");
            return;
        }
        host->KeepFrameTimes(false);
        Stage(*host);
        if (auto bytes = Resources::LoadBytes("atlas.png")) atlas = Texture::Decode(*bytes, "atlas.png");
        host->RunFrame();
        state.ResumeTiming();
        InventoryScreenOptions o;
        o.atlas = atlas;
        InventoryScreen screen = BuildInventoryScreen(host->scene(), o);
        screen.controller->Create();
        frames = 0;
        if (untilDrawn) {
            while (!AllIconsDrawn(*screen.controller) && frames < 1000) {
                host->RunFrame();
                ++frames;
            }
        }
        state.PauseTiming();
        host.reset();
        prefs.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

void BM_MenuBuildHeadless(benchmark::State& state) { MenuBuild(state, false); }
BENCHMARK(BM_MenuBuildHeadless)->Arg(0)->Arg(1)->Iterations(9)->Unit(benchmark::kMillisecond);
void BM_MenuBuildDesktop(benchmark::State& state) { MenuBuild(state, true); }
BENCHMARK(BM_MenuBuildDesktop)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

/// One open and one close (Arg 0), or each followed by its frame (Arg 1: the menu's
/// layout and, in a window, its drawing included).
void MenuToggle(benchmark::State& state, bool window) {
    auto prefs = std::make_unique<PreferenceStore>(Folder() / "toggle.db");
    auto host = MakeHost(window);
    if (!host) {
        state.SkipWithError("no display");
        return;
    }
    host->KeepFrameTimes(false);
    Stage(*host);
    InventoryScreen screen = BuildInventoryScreen(host->scene(), {});
    screen.controller->Create();
    for (int i = 0; i < 200 && !AllIconsDrawn(*screen.controller); ++i) host->RunFrame();
    const bool withFrames = state.range(0) == 1;
    for (auto _ : state) {
        screen.controller->ToggleInventory();
        if (withFrames) host->RunFrame();
        screen.controller->ToggleInventory();
        if (withFrames) host->RunFrame();
    }
    host.reset();
}
void BM_MenuToggleHeadless(benchmark::State& state) { MenuToggle(state, false); }
BENCHMARK(BM_MenuToggleHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
void BM_MenuToggleDesktop(benchmark::State& state) { MenuToggle(state, true); }
BENCHMARK(BM_MenuToggleDesktop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
