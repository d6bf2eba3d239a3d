// The UI's per-frame and per-pointer-event cost on a screen as busy as the block menu:
// a scroll view holding a grid of 120 block buttons (image, label, video badge and its
// count), plus the message box. Building the draw list lays the tree out and lists
// every visible graphic; a hit-test builds it and walks it front to back.
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiLayout.h"
#include "ui/VmMessageBoxTemplate.h"

using namespace emberloft;

namespace {

// Builds one menu screen in a headless host and times three kinds of work on it: building the draw
// list, laying out the tree, and finding the control under a point. Each benchmark constructs its
// own scene before its timing loop, so set-up is not measured, and nothing in the loops edits the
// tree. The host is a member, so it exists before the constructor body creates objects and
// outlives every loop that uses them.
struct MenuScene {
    HeadlessHost host;
    MenuScene() {
        Log::SetConsoleLevel(LogLevel::Error);
        // The cast gives the null parent a definite pointer type, which selects the overload
        // taking a scene object; the calls below pass a RectTransform instead.
        auto* root = RectTransform::CreateObject("Menu", static_cast<SceneObject*>(nullptr));
        root->sceneObject()->CreateComponent<Canvas>();
        auto* view = RectTransform::CreateObject("View", root);
        view->StretchToParent();
        view->sceneObject()->CreateComponent<Image>();
        view->sceneObject()->CreateComponent<ClipRect>();
        auto* scroll = view->sceneObject()->CreateComponent<ScrollView>();
        auto* content = RectTransform::CreateObject("Content", view);
        // Both anchors sit on the view's top edge and span its width, so the size adds 0 to the
        // width and makes the height 2000.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeOverAnchors = {0, 2000};
        scroll->content = content;
        auto* grid = content->sceneObject()->CreateComponent<GridLayout>();
        grid->cellSize = {90, 90};
        grid->spacing = {10, 10};
        // Each pass adds four rects carrying two images and two texts, so 120 passes give 480
        // rects and 480 graphics.
        for (int i = 0; i < 120; ++i) {
            auto* b = RectTransform::CreateObject("Block", content);
            auto* img = b->sceneObject()->CreateComponent<Image>();
            b->sceneObject()->CreateComponent<Button>()->tintTarget = img;
            auto* label = RectTransform::CreateObject("Text", b);
            label->StretchToParent();
            label->sceneObject()->CreateComponent<Text>()->text = "";
            auto* badge = RectTransform::CreateObject("Badge", b);
            badge->SetAnchorsAndPivot({1, 1});
            badge->sizeOverAnchors = {30, 30};
            // Half of the 30-unit side, which rounds the square badge into a circle.
            badge->sceneObject()->CreateComponent<Image>()->cornerRadius = 15;
            auto* count = RectTransform::CreateObject("Count", badge);
            count->StretchToParent();
            count->sceneObject()->CreateComponent<Text>()->text = "3";
        }
        VmMessageBoxTemplate::Create();
    }
};

void BM_DrawListBuild(benchmark::State& state) {
    MenuScene s;
    // Declared outside the loop so the last pass's count is still there for the counter.
    std::size_t items = 0;
    for (auto _ : state) {
        auto list = UiDrawList::Build(s.host.scene(), {1280, 720});
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

void BM_LayoutRebuild(benchmark::State& state) {
    MenuScene s;
    // Layout without listing graphics; set against the draw list timing, it shows how much of that
    // cost is layout.
    for (auto _ : state) UiLayout::RebuildAll(s.host.scene(), {1280, 720});
}
BENCHMARK(BM_LayoutRebuild)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
    MenuScene s;
    // The call takes only a point, so the scene above is never passed in, yet it must stay alive
    // throughout the loop.
    for (auto _ : state) benchmark::DoNotOptimize(UiInput::SelectableAt({300, 200}));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
