/*
 * Builds a cross of four bars on its own canvas and keeps it centred and sized to the screen.
 * Create makes the canvas, the mark and the bars once; AfterUpdate then decides whether the mark
 * shows and, while it does, lays the bars out again from the current screen size. The component
 * sits on the canvas object and switches only the child mark, so hiding the mark does not switch
 * off the object that has to show it again.
 */
#include "ui/Crosshair.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

Crosshair* Crosshair::Create() {
    RectTransform* root = RectTransform::CreateObject("Crosshair");
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = kSortingOrder;
    canvas->scaleMode = Canvas::ScaleMode::FixedPixels;
    canvas->fixedScale = 1.0f;
    auto* self = root->sceneObject()->CreateComponent<Crosshair>();
    RectTransform* mark = RectTransform::CreateObject("Mark", root);
    mark->anchorMin = mark->anchorMax = mark->pivot = {0.5f, 0.5f};
    mark->sizeOverAnchors = {0, 0};
    self->mark_.Reset(mark->sceneObject());
    const Color colours[4] = {{0, 0, 0, 140 / 255.0f}, {0, 0, 0, 140 / 255.0f}, {1, 1, 1, 230 / 255.0f}, {1, 1, 1, 230 / 255.0f}};
    // The index ties three tables together: colour and name here, thickness and direction in
    // AfterUpdate. Reordering one means reordering all.
    for (int i = 0; i < 4; ++i) {
        RectTransform* bar = RectTransform::CreateObject(i < 2 ? "Shadow" : "Line", mark);
        bar->anchorMin = bar->anchorMax = bar->pivot = {0.5f, 0.5f};
        auto* img = bar->sceneObject()->CreateComponent<Image>();
        img->color = colours[i];
        img->takesPointer = false;  // a click through the centre goes to the world
        self->bars_[i].Reset(bar);
    }
    // Starts hidden; AfterUpdate shows it once the pointer is captured or the touch controls are
    // visible.
    mark->sceneObject()->SetActive(false);
    return self;
}

bool Crosshair::shown() const {
    SceneObject* m = mark_.Get();
    return m && m->activeFlag() && isSwitchedOn();
}

void Crosshair::AfterUpdate() {
    SceneObject* m = mark_.Get();
    if (!m) return;
    // On touch the view is aimed through the centre too, so the mark shows with the controls.
    Input* input = Input::Current();
    const TouchControls* rig = input ? input->FindSource<TouchControls>() : nullptr;
    const bool on = Screen::pointerCaptured() || (rig && rig->visible());
    if (m->activeFlag() != on) m->SetActive(on);
    if (!on) return;
    // At 1080 pixels high r is 12.96, making each bar 25.92 long; at 500 or less the floor of 6
    // takes over.
    const Vector2 screen = Screen::size();
    // Arm length grows with the screen; the mark sits on the centre pixel, rounded.
    const float r = std::max(6.0f, screen.y * 0.012f);
    auto* rt = m->FindComponent<RectTransform>();
    // Shifts the mark from the exact centre to a whole pixel: a width of 1921 gives 961 - 960.5 =
    // 0.5, an even width gives 0. The y term is subtracted the other way round.
    rt->anchorOffset = {std::round(screen.x * 0.5f) - screen.x * 0.5f, screen.y * 0.5f - std::round(screen.y * 0.5f)};
    const float thickness[4] = {4, 4, 2, 2};
    for (int i = 0; i < 4; ++i) {
        RectTransform* bar = bars_[i].Get();
        if (!bar) continue;
        // Even bars run across and odd ones down. Dark bars are 4 thick and white ones 2, which
        // leaves a dark rim one pixel wide along both sides.
        const bool horizontal = i % 2 == 0;
        bar->sizeOverAnchors = horizontal ? Vector2(2 * r, thickness[i]) : Vector2(thickness[i], 2 * r);
    }
}

}  // namespace emberloft
