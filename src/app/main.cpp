// emberloft: starts the game in a window, or headless for tests, bots and benchmarks.
#include <malloc.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>


#include "ads/PluginInterface.h"
#include "app/Options.h"
#include "content/GalleryScene.h"
#include "content/GameScene.h"
#include "content/TitleScene.h"
#include "ui/PlayButton.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/ScriptedInput.h"
#include "platform/native/DesktopNativeSide.h"
#include "platform/store/AppFolders.h"
#include "platform/store/JsonValue.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/PreferenceStore.h"
#include "ui/ScriptedUi.h"

using namespace emberloft;

namespace {

// The setting that chooses the advert layer of a windowed run: 1 ours, 0 none.
constexpr const char* kAdvertLayerPref = "DesktopAdvertLayer";

// The process's resident memory now and at its peak (kB), for long-run checks; -1 when
// the system does not say.
std::pair<long, long> MemoryKb() {
    std::ifstream in("/proc/self/status");
    long rss = -1, peak = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    }
    return {rss, peak};
}

bool WriteReport(const std::string& path, Host& host) {
    const FrameTimes& ms = host.FrameLogicSummary();
    JsonValue r;
    r["frames"] = Time::frameCount();
    r["seconds"] = Time::time();
    r["headless"] = host.IsHeadless();
    JsonValue& frameMs = r["frame_ms"];
    frameMs["median"] = ms.Percentile(0.5);
    frameMs["p99"] = ms.Percentile(0.99);
    frameMs["max"] = ms.Max();
    r["scene"] = host.sceneName();
    FillGameReport(host, r);
    if (const auto* desk = dynamic_cast<const DesktopHost*>(&host)) {
        // What a windowed frame costs: drawing with the swap, and the whole frame.
        const DesktopStats& st = desk->stats();
        r["render_ms"]["median"] = st.renderTimes.Percentile(0.5);
        r["render_ms"]["p99"] = st.renderTimes.Percentile(0.99);
        r["wall_frame_ms"]["median"] = st.wallTimes.Percentile(0.5);
        r["draw_calls"] = st.drawCalls;
        r["triangles"] = st.triangles;
    }
    const auto [rss, peak] = MemoryKb();
    r["rss_kb"] = rss;
    r["peak_rss_kb"] = peak;
#ifdef __GLIBC__
    // What the program holds on the heap, without what the allocator keeps free: steadier
    // than the resident size for telling growth.
    const struct mallinfo2 heap = mallinfo2();
    r["heap_in_use_kb"] = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
#endif
    std::ofstream out(path);
    out << r.Dump(2) << '\n';
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = ParseOptions(args, &error);
    if (!parsed) {
        std::fprintf(stderr, "emberloft: %s\n", error.c_str());
        return 2;
    }
    Options opt = *parsed;
    if (opt.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }

    std::optional<ScriptedInput> script;
    if (!opt.inputFile.empty()) {
        script = ScriptedInput::Load(opt.inputFile, &error);
        if (!script) {
            std::fprintf(stderr, "emberloft: %s: %s\n", opt.inputFile.c_str(), error.c_str());
            return 2;
        }
    }

    AppFolders::Configure(opt.dataDir);
    auto lock = DataFolderLock::Take(AppFolders::Data());
    if (lock.outcome == DataFolderLock::Outcome::InUse) {
        std::fprintf(stderr, "emberloft: %s; close it first or start with another --data-dir.\n", lock.error.c_str());
        return 1;
    }
    Log::SetFile(AppFolders::Data() / "emberloft.log");
    Log::BeginRun("emberloft started");
    if (opt.verbose) {
        Log::AllOnConsole();
    } else {
        // The terminal is for what a player can act on (a damaged or failed save, no
        // display); these are the game's own diagnostics and repeat all session long, so
        // they go only to the log file.
        Log::SetConsoleLevel(LogLevel::Warning);
        Log::KeepOffConsole({"save game", "VmMsgBox: Show() - _Instance is null!!!",
                             "VmMsgBox: Show() - Could not show message box so invoking function",
                             "AudioManager: PlaySound() - * AudioClip == null *",
                             "ControlsTutorialComplete = false", "0", "ControlsTutorialComplete = true",
                             "skip tutorial"});
    }
    Random::Seed(opt.seed);
    // A folder that cannot be locked (read-only, say) cannot be saved to either: play on.
    if (lock.outcome == DataFolderLock::Outcome::Failed) Log::Warning("DataFolderLock: " + lock.error);
    PreferenceStore prefs(AppFolders::Config() / "prefs.db");

    // Declared before the host: the scene's facades may still call it while the host goes.
    std::optional<DesktopNativeSide> nativeSide;
    std::unique_ptr<Host> host;
    bool fellBack = false;
    std::string whyNot;
    if (!opt.headless) {
        DesktopOptions d;
        d.width = opt.width;
        d.height = opt.height;
        d.vsync = opt.vsync;
        d.fullscreen = opt.fullscreen;
        d.screenshotPath = opt.screenshotFile;
        if (opt.dtGiven) d.fixedDt = opt.dt;
        host = CreateDesktopHost(d, &whyNot);
        if (!host) {
            if (opt.windowed) {
                std::fprintf(stderr, "emberloft: cannot open a window: %s.\n", whyNot.c_str());
                return 1;
            }
            fellBack = true;
        }
    }
    if (!host) {
        host = std::make_unique<HeadlessHost>(opt.dt);
        if (opt.frames == 0) opt.frames = 600;
        if (fellBack)
            std::printf("emberloft: %s, so the game runs headless for %lld frames without a window or sound. "
                        "Start it from a desktop session (or set DISPLAY) to play; --window fails instead of "
                        "falling back.\n",
                        whyNot.c_str(), static_cast<long long>(opt.frames));
    }
    // A session may run for days: its frame times are summed up in fixed memory instead.
    host->KeepFrameTimes(false);
    if (script) {
        script->onUiAction = [](const ScriptedInput::UiAction& a) { ScriptedUi::Perform(a); };
        host->input().AddSource(std::make_unique<ScriptedInput>(std::move(*script)));
    }

    // The native side: ours in a window, none headless unless our advert layer is asked for.
    const bool desktopAdverts = opt.adverts.empty()
                                    ? !host->IsHeadless() && prefs.GetInt(kAdvertLayerPref, 1) == 1
                                    : opt.adverts == "desktop";
    if (!host->IsHeadless() || desktopAdverts) {
        DesktopNativeSide::Settings ns;
        ns.logFile = AppFolders::Data() / "native.log";
        ns.packageName = PluginInterface::GetPackageName();
        // The one address mail links may go to: a setting of the build, none by default.
        ns.supportAddress = PluginInterface::GetKey("Settings/SupportAddress");
        if (host->IsHeadless())
            ns.opener = [](const std::string& url) {
                Log::Message("emberloft: a headless run opens no links (" + url + ")");
                return true;
            };
        nativeSide.emplace(std::move(ns));
        Native::SetBridge(&*nativeSide);
    }

    GameSceneOptions sceneOptions;
    sceneOptions.headless = host->IsHeadless();
    sceneOptions.nativeSide = nativeSide ? &*nativeSide : nullptr;
    sceneOptions.desktopAdverts = desktopAdverts;
    if (opt.gallery) {
        BuildGalleryScene(*host);
    } else {
        host->RegisterScene(PlayButton::gameSceneName, [sceneOptions] { return GameSceneSteps(sceneOptions); });
        host->RegisterScene(PlayButton::loadingSceneName, [] { return LoadingSceneSteps(); });
        TitleSceneOptions titleOptions;
        titleOptions.nativeSide = sceneOptions.nativeSide;
        host->RegisterScene(kTitleSceneName, [titleOptions] { return TitleSceneSteps(titleOptions); });
        // A player's window starts at the title; scripted, limited and headless runs go
        // straight to the game unless they ask for the title.
        const bool scripted = host->IsHeadless() || opt.frames > 0 || !opt.inputFile.empty() ||
                              !opt.screenshotFile.empty();
        const bool title = opt.start.empty() ? !scripted : opt.start == "title";
        host->StartWithScene(title ? kTitleSceneName : PlayButton::gameSceneName);
    }

    host->Run(opt.frames);
    host->RequestQuit();  // the game's quit path (saves) runs once, however the loop ended
    prefs.Save();

    if (!opt.reportFile.empty() && !WriteReport(opt.reportFile, *host)) {
        std::fprintf(stderr, "emberloft: cannot write report %s\n", opt.reportFile.c_str());
        return 1;
    }
    if (host->IsHeadless()) {
        const FrameTimes& ms = host->FrameLogicSummary();
        std::printf("emberloft: ran %lld frames headless (%.1f s of game time), median frame %.3f ms.\n",
                    static_cast<long long>(Time::frameCount()), Time::time(), static_cast<double>(ms.Percentile(0.5)));
    }
    return 0;
}
