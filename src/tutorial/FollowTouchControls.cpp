/*
 * Each update copies the centre and radius of the matching touch widget onto its highlight,
 * turning pixels into canvas units. Nothing is cached, so a new layout is picked up at the next
 * update.
 */
#include "tutorial/FollowTouchControls.h"

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

void FollowTouchControls::Update() {
    Input* input = Input::Current();
    TouchControls* rig = input ? input->FindSource<TouchControls>() : nullptr;
    if (!rig) return;
    for (const Target& t : targets) {
        RectTransform* rt = t.highlight.Get();
        Canvas* canvas = rt ? rt->topCanvas() : nullptr;
        if (!canvas) continue;
        const float scale = canvas->ScaleFactor(Screen::size());
        if (scale <= 0.0f) continue;
        for (const TouchControls::Widget& w : rig->widgets()) {
            if (w.control != t.control) continue;
            // The rig works in pixels from the top-left; the canvas in units from the bottom-left.
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->pivot = {0.5f, 0.5f};
            // At scale 2, a centre of (200, 900) pixels gives (100, -450).
            rt->anchorOffset = {w.center.x / scale, -w.center.y / scale};
            // At scale 2, radius 60 with margin 6 gives 60 + 12 = 72.
            const float side = 2.0f * w.radius / scale + 2.0f * margin;
            rt->SetSize({side, side});
            break;
        }
    }
}

}  // namespace emberloft
