/*
 * Turns a scene's canvases into one flat list of graphics with their screen shape, clip, colour
 * and scale, back to front. Build lays the scene out, sorts the switched-on top canvases by
 * drawOrder and sends a Walker down each. Visit hands matrix, rectangle and clip from parent to
 * child and lists an object's graphics before its children, so children draw on top.
 * SelectableTinting finds the tinting selectable of a single graphic without a walk.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiKind.h"
#include "platform/ui/UiLayout.h"

namespace emberloft::UiDrawList {

Selectable* SelectableTinting(const Graphic& g) {
    for (const SceneObject* o = g.sceneObject(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* s = UiKind::As<Selectable>(c.get()); s && !s->IsDestroying() && s->tintTarget.Get() == &g)
                return s;
    return nullptr;
}

namespace {
// One walk down each canvas tree: every object is laid out from its parent's matrix and
// rectangle (no climbing back to the root per object), and the selectables of the path
// are kept so a graphic's tint is found without a search.
struct Walker {
    Canvas* canvas;
    Vector2 screen;
    std::vector<UiDrawItem>& out;
    std::vector<std::pair<const Graphic*, Selectable*>> tinting;  // on the current path
    // These two initializers read canvas and screen, so they must stay declared below them:
    // members are initialized in declaration order.
    bool screenCanvas = canvas->renderMode == Canvas::RenderMode::OnScreen;
    float pixelsPerUnit = canvas->ScaleFactor(screen);

    void Visit(SceneObject& o, const glm::mat3& parentMatrix, const UiRect& parentRect, UiRect clip) {
        // Returning here drops the whole subtree, so an inactive parent hides its children without
        // their own flags being looked at.
        if (!o.activeFlag() || o.IsDestroying()) return;
        RectTransform* rt = nullptr;
        Canvas* nested = nullptr;
        unsigned kinds = 0;
        for (auto& c : o.components()) {
            if (c->IsDestroying()) continue;
            const unsigned k = UiKind::Of(*c);
            kinds |= k;
            if (!rt && (k & UiKind::Rect)) rt = static_cast<RectTransform*>(c.get());
            if (!nested && (k & UiKind::Canvas)) nested = static_cast<Canvas*>(c.get());
        }
        // A switched-off nested canvas hides what it holds.
        if (nested && nested != canvas && !nested->enabled()) return;

        glm::mat3 matrix(1.0f);
        UiRect rect{};
        if (rt) {
            // The canvas object has no parent rectangle to lay out from: it takes its own rect and
            // keeps the identity matrix, which makes its space the canvas space.
            if (&o == canvas->sceneObject()) {
                rect = rt->rect();
            } else {
                Vector2 size = rt->SizeFor(parentRect.size());
                // The rectangle is placed around the pivot, which is the local origin. A size of
                // 200 by 50 with pivot (0.5, 0) gives x -100, y 0.
                rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
                matrix = parentMatrix * rt->LocalMatrixFor(parentRect);
            }
        }
        // Remembers how many entries the ancestors added. The resize at the end of the visit cuts
        // back to this, so siblings do not see this object's selectables.
        const std::size_t pathMark = tinting.size();
        if (kinds & UiKind::Selectable)
            for (auto& c : o.components())
                if (auto* s = UiKind::As<Selectable>(c.get()); s && !s->IsDestroying())
                    if (const Graphic* g = s->tintTarget.Get()) tinting.emplace_back(g, s);

        UiQuad quad;
        bool visible = rt && Project(matrix, rect, quad);
        if (visible && (kinds & UiKind::Graphic)) {
            UiRect b = quad.Bounds();
            // A graphic whose bounds have no area intersects nothing, so it is kept when its
            // corner lies inside the clip; otherwise it would vanish from the list.
            bool inClip = !UiRect::Intersect(b, clip).Empty() || (b.Empty() && clip.Contains(b.min()));
            for (auto& c : o.components()) {
                auto* g = UiKind::As<Graphic>(c.get());
                if (!g || !g->enabled() || g->IsDestroying() || !inClip) continue;
                out.push_back(Item(*g, matrix, rect, quad, clip));
            }
        }
        bool masked = false;
        if (kinds & UiKind::Mask)
            for (auto& c : o.components())
                if (auto* m = UiKind::As<ClipRect>(c.get()); m && m->enabled() && !m->IsDestroying()) masked = true;
        if (masked) {
            // The mask narrows the clip after this object's own graphics were listed, so it
            // applies to the children only. A mask that could not be projected gives an empty
            // clip, and its children are skipped.
            clip = visible ? UiRect::Intersect(clip, quad.Bounds()) : UiRect{};
        }
        if (!masked || !clip.Empty()) {
            // Children of an object without a rectangle lay out from the canvas origin,
            // as RectTransform does for them.
            const glm::mat3 childMatrix = rt ? matrix : glm::mat3(1.0f);
            const UiRect childParent = rt ? rect : UiRect{};
            for (std::size_t i = 0; i < o.childCount(); ++i) Visit(*o.GetChild(i), childMatrix, childParent, clip);
        }
        tinting.resize(pathMark);
    }

    bool Project(const glm::mat3& m, const UiRect& r, UiQuad& quad) const {
        // The order matters to Item, which takes corner 0 to corner 3 as the bottom edge, along
        // the local x axis.
        const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        bool ok = true;
        for (int i = 0; i < 4; ++i) {
            Vector3 c = m * Vector3(local[i], 1);
            if (screenCanvas)
                quad.corners[i] = {c.x * pixelsPerUnit, screen.y - c.y * pixelsPerUnit};
            else
                ok = canvas->TryCanvasToScreen({c.x, c.y}, screen, quad.corners[i]) && ok;
        }
        return ok;
    }

    Selectable* TintOf(const Graphic& g) const {
        // Searched from the end, so a selectable on a nearer object wins over one further up the
        // path.
        for (auto it = tinting.rbegin(); it != tinting.rend(); ++it)
            if (it->first == &g) return it->second;
        return nullptr;
    }

    UiDrawItem Item(Graphic& g, const glm::mat3& m, const UiRect& rect, const UiQuad& quad, const UiRect& clip) const {
        UiDrawItem item;
        item.graphic = &g;
        item.canvas = canvas;
        item.quad = quad;
        item.clip = clip;
        Color c = g.ColorWithAlpha();
        if (Selectable* s = TintOf(g)) c = c * s->CurrentTint();
        item.color = c;
        // Dividing the bottom edge's screen length by its width in units also takes in scaling by
        // parents: 250 pixels for 100 units gives 2.5. A rectangle with almost no width would
        // divide by zero, so there the length of the matrix's x axis is used instead.
        Vector2 across = quad.corners[3] - quad.corners[0];
        if (rect.width > 1e-4f)
            item.scale = glm::length(across) / rect.width;
        else
            item.scale = pixelsPerUnit * glm::length(Vector2(m[0].x, m[0].y));
        item.rotationDegrees = glm::length(across) > 1e-6f ? std::atan2(across.y, across.x) * Math::RadToDeg : 0.0f;
        return item;
    }
};
}  // namespace

std::vector<UiDrawItem> Build(Scene& scene, const Vector2& screenSize) {
    UiLayout::RebuildAll(scene, screenSize);
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::All(scene))
        if (c->isTopCanvas() && c->isSwitchedOn()) roots.push_back(c);
    // Stable, so canvases with equal drawOrder keep the order in which Canvas::All gave them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->drawOrder < b->drawOrder; });
    std::vector<UiDrawItem> out;
    const UiRect screenRect{0, 0, screenSize.x, screenSize.y};
    for (Canvas* c : roots) {
        Walker w{c, screenSize, out};
        w.Visit(*c->sceneObject(), glm::mat3(1.0f), UiRect{}, screenRect);
    }
    return out;
}

}  // namespace emberloft::UiDrawList
