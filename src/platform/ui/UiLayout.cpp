/*
 * Turns the layout components of a widget tree into sizes and positions. RebuildAll picks the
 * active top canvases of a scene, fits each to the screen and hands its object to Rebuild, which
 * walks the tree once per pass. A pass skips an inactive object together with its whole subtree.
 */
#include "platform/ui/UiLayout.h"

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/ChildLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiKind.h"

namespace emberloft::UiLayout {

namespace {
// Parent before children, so a child has the size its parent's group gave it before its own group
// runs.
void ApplyGroups(SceneObject& o) {
    if (!o.activeFlag()) return;
    if (auto* g = UiKind::Find<ChildLayout>(o); g && g->enabled()) g->Apply();
    for (std::size_t i = 0; i < o.childCount(); ++i) ApplyGroups(*o.GetChild(i));
}

// Children before parent, so they are already fitted when the parent's preferred size is asked
// for.
void ApplyFitters(SceneObject& o) {
    if (!o.activeFlag()) return;
    for (std::size_t i = 0; i < o.childCount(); ++i) ApplyFitters(*o.GetChild(i));
    auto* f = UiKind::Find<FitToContent>(o);
    if (!f || !f->enabled()) return;
    auto* rt = UiKind::Find<RectTransform>(o);
    if (!rt) return;
    using Fit = FitToContent::FitMode;
    if (f->horizontalFit == Fit::Unconstrained && f->verticalFit == Fit::Unconstrained) return;
    // With neither an enabled group nor an enabled text the current size stays. A group wins over
    // a text on the same object.
    Vector2 pref = rt->size();
    if (auto* g = UiKind::Find<ChildLayout>(o); g && g->enabled())
        pref = g->PreferredSize();
    else if (auto* t = o.FindComponent<Text>(); t && t->enabled())
        pref = t->PreferredSize();
    Vector2 s = rt->size();
    // Each axis is fitted on its own; an unconstrained one keeps its extent.
    if (f->horizontalFit == Fit::PreferredSize) s.x = pref.x;
    if (f->verticalFit == Fit::PreferredSize) s.y = pref.y;
    rt->SetSize(s);
}
}  // namespace

void Rebuild(SceneObject& root) {
    // Groups place and size children, fitters then grow parents to what their children
    // now need, and groups run again so the grown parents are placed right.
    ApplyGroups(root);
    ApplyFitters(root);
    ApplyGroups(root);
}

void RebuildAll(Scene& scene, const Vector2& screenSize) {
    for (Canvas* c : Canvas::All(scene)) {
        if (!c->isTopCanvas() || !c->sceneObject()->activeInTree()) continue;
        c->ApplyScreenSize(screenSize);
        Rebuild(*c->sceneObject());
    }
}

}  // namespace emberloft::UiLayout
