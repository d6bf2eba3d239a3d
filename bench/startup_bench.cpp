// Starting up: from an empty host to the first frame of the title, against the direct start
// into the game; and from pressing play to the game's loading screen hiding, against the
// direct start's time until it hides.
//
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and read the
// medians.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/GameScene.h"
#include "content/TitleScene.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/HeadlessHost.h"
#include "platform/scene/Scene.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "ui/Loading.h"
#include "ui/PlayButton.h"

using namespace emberloft;

namespace {

/// A fresh data folder, preference store and host with the game's three scenes.
struct FreshStart {
    std::filesystem::path dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<HeadlessHost> host;

    FreshStart() {
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("emberloft-startup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(dir);
        AppFolders::Configure(dir);
        Random::Seed(20261223u);
        prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
        host = std::make_unique<HeadlessHost>();
        GameSceneOptions game;
        host->RegisterScene(PlayButton::gameSceneName, [game] { return GameSceneSteps(game); });
        host->RegisterScene(PlayButton::loadingSceneName, [] { return LoadingSceneSteps(); });
        host->RegisterScene(kTitleSceneName, [] { return TitleSceneSteps({}); });
    }
    ~FreshStart() {
        host.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    bool RunUntilLoaded() {
        for (int i = 0; i < 3000; ++i) {
            host->RunFrame();
            if (host->sceneName() == PlayButton::gameSceneName && !Loading::Showing()) return true;
        }
        return false;
    }
};

}  // namespace

// From nothing to the first frame of the scene a run starts in.
static void BM_StartToFirstFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    const char* scene = state.range(0) == 0 ? PlayButton::gameSceneName : kTitleSceneName;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::make_unique<FreshStart>();
        state.ResumeTiming();
        start->host->StartWithScene(scene);
        start->host->RunFrame();
        state.PauseTiming();
        start.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "direct start into the game" : "title");
}
BENCHMARK(BM_StartToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Until the game's loading screen hides: arg 0 the direct start, from nothing; arg 1 play
// pressed on the title's first frame (the loading scene shows); arg 2 play pressed once the
// game was assembled behind the title (timed from the press).
static void BM_ToLoadingHidden(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::make_unique<FreshStart>();
        PlayButton* play = nullptr;
        if (state.range(0) == 0) {
            state.ResumeTiming();
            start->host->StartWithScene(PlayButton::gameSceneName);
        } else {
            start->host->StartWithScene(kTitleSceneName);
            play = start->host->scene().FindComponentInScene<PlayButton>();
            if (state.range(0) == 2) {
                start->host->RunFrame();
                while (play->load() && play->load()->progress() < 0.9f) start->host->RunFrame();
            }
            state.ResumeTiming();
            play->Click();
        }
        if (!start->RunUntilLoaded()) state.SkipWithError("the loading screen never hid");
        state.PauseTiming();
        start.reset();
        state.ResumeTiming();
    }
    static const char* const kLabels[] = {"direct start", "play on the title's first frame",
                                          "play once assembled behind the title"};
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_ToLoadingHidden)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
