#include "platform/ui/UiDrawList.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"

namespace emberloft::UiDrawList {

Selectable* SelectableTinting(const Graphic& g) {
    for (const SceneObject* o = g.sceneObject(); o; o = o->parent())
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->targetGraphic.Get() == &g) return s;
    return nullptr;
}

namespace {
struct Walker {
    Canvas* canvas;
    Vector2 screen;
    std::vector<UiDrawItem>& out;

    void Visit(SceneObject& o, UiRect clip) {
        if (!o.activeSelf() || o.IsDestroying()) return;
        // A switched-off nested canvas hides what it holds.
        if (auto* nested = o.GetComponent<Canvas>(); nested && nested != canvas && !nested->enabled()) return;
        auto* rt = o.GetComponent<RectTransform>();
        UiQuad quad;
        bool visible = rt && rt->TryGetScreenQuad(screen, quad);
        if (visible) {
            for (Graphic* g : o.GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                UiRect b = quad.Bounds();
                if (UiRect::Intersect(b, clip).Empty() && !(b.Empty() && clip.Contains(b.min()))) continue;
                out.push_back(Item(*g, *rt, quad, clip));
            }
        }
        if (auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
            if (!visible) return;
            clip = UiRect::Intersect(clip, quad.Bounds());
            if (clip.Empty()) return;
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) Visit(*o.GetChild(i), clip);
    }

    UiDrawItem Item(Graphic& g, const RectTransform& rt, const UiQuad& quad, const UiRect& clip) const {
        UiDrawItem item;
        item.graphic = &g;
        item.canvas = canvas;
        item.quad = quad;
        item.clip = clip;
        Color c = g.ColorWithAlpha();
        if (Selectable* s = SelectableTinting(g)) c = c * s->CurrentTint();
        item.color = c;
        Vector2 across = quad.corners[3] - quad.corners[0];
        float w = rt.width();
        if (w > 1e-4f) {
            item.scale = glm::length(across) / w;
        } else {
            glm::mat3 m = rt.LocalToCanvasMatrix();
            item.scale = canvas->ScaleFactor(screen) * glm::length(Vector2(m[0].x, m[0].y));
        }
        item.rotationDegrees = glm::length(across) > 1e-6f ? std::atan2(across.y, across.x) * Math::Rad2Deg : 0.0f;
        return item;
    }
};
}  // namespace

std::vector<UiDrawItem> Build(Scene& scene, const Vector2& screenSize) {
    UiLayout::RebuildAll(scene, screenSize);
    std::vector<Canvas*> roots;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->isRootCanvas() && c->isActiveAndEnabled()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiDrawItem> out;
    const UiRect screenRect{0, 0, screenSize.x, screenSize.y};
    for (Canvas* c : roots) {
        Walker w{c, screenSize, out};
        w.Visit(*c->sceneObject(), screenRect);
    }
    return out;
}

}  // namespace emberloft::UiDrawList
