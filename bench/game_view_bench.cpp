// The game's own first view in a 1280 x 720 window: a fresh world (fixed seed) loads,
// the player lands, then every iteration is one whole frame of the game scene as a
// player sees it (terrain, trees, house, sky, hand, UI). Under Xvfb that is Mesa's
// software GL, where the frame's CPU time (the process, all of llvmpipe's threads)
// is steadier than its wall time on a busy machine: both are reported, as medians.
//
// Timing on a shared machine is noisy: with LP_NUM_THREADS=0 Mesa draws on the calling
// thread, and `instructions` (user-space instructions of that thread per frame, from
// the CPU's counter) measures the whole frame's work independently of the load.
//
// Run under xvfb-run with --benchmark_repetitions=5 and read the medians.
#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/DesktopHost.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/store/AppFolders.h"
#include "platform/store/JsonValue.h"
#include "platform/store/PreferenceStore.h"
#include "ui/Loading.h"

using namespace emberloft;

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// The calling thread's user-space instruction counter, or -1 where the system does not allow it.
struct InstructionCounter {
    int fd = -1;
    InstructionCounter() {
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd >= 0) close(fd);
    }
    double Read() const {
        long long v = 0;
        if (fd < 0 || read(fd, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) return -1;
        return static_cast<double>(v);
    }
};

bool Grounded(Host& host) {
    JsonValue report;
    FillGameReport(host, report);
    return report.Dump().find("\"grounded\":true") != std::string::npos;
}

void BM_GameViewFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Log::SetConsoleLevel(LogLevel::Error);
    const auto dir = std::filesystem::temp_directory_path() / ("emberloft-view-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    AppFolders::Configure(dir);
    Random::Seed(20261225u);
    auto prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
    DesktopOptions o;
    o.vsync = false;
    o.frameCap = 0;
    auto host = CreateDesktopHost(o);
    if (!host) {
        state.SkipWithError("no window");
        return;
    }
    GameSceneOptions g;
    g.headless = false;
    BuildGameScene(*host, g);
    for (int i = 0; i < 5; ++i) host->RunFrame();  // the loading screen shows from the first frames
    int frames = 0;
    while (Loading::Showing() && frames < 3000) {
        host->RunFrame();
        ++frames;
    }
    // Falling from the start height takes real seconds in a window.
    for (int i = 0; i < 3000 && !Grounded(*host); ++i) host->RunFrame();
    for (int i = 0; i < 30; ++i) host->RunFrame();  // settle
    auto* desk = static_cast<DesktopHost*>(host.get());
    std::vector<double> wall, cpu, render, instructions;
    InstructionCounter counter;
    for (auto _ : state) {
        const double i0 = counter.Read();
        const double c0 = CpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        host->RunFrame();
        const auto t1 = std::chrono::steady_clock::now();
        cpu.push_back(CpuMs() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        render.push_back(desk->stats().lastRenderMs);
        instructions.push_back(counter.Read() - i0);
    }
    state.counters["wall_ms"] = Median(wall);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["render_ms"] = Median(render);
    if (counter.fd >= 0) state.counters["instructions"] = Median(instructions);
    state.counters["draw_calls"] = desk->gl().stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(desk->gl().stats().triangles);
    host.reset();
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GameViewFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
