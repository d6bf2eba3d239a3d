/*
 * Scrolls by shifting the content's anchorOffset and derives the position from where the content
 * lies in the viewport, so no scroll position is stored. Reads and moves lay the view out first,
 * then compare the two rectangles in the viewport's space. ScrollBy and the one-axis setters all
 * end in SetNormalizedPosition, which clamps, moves and notifies.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

RectTransform* ScrollView::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return FindComponent<RectTransform>();
}

UiRect ScrollView::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Vector2 corners[4];
    // Corners go from canvas space into the viewport's, which needs both objects under the same
    // root canvas. The result is the box around them, even if the content is turned.
    c->GetCanvasCorners(corners);
    glm::mat3 m = v->LocalToCanvasMatrix();
    if (std::fabs(glm::determinant(m)) < 1e-12f) return {};
    glm::mat3 inv = glm::inverse(m);
    // Start values far outside any layout, so the first corner replaces both.
    Vector2 lo(1e30f), hi(-1e30f);
    for (auto& k : corners) {
        Vector3 l = inv * Vector3(k, 1);
        lo = glm::min(lo, Vector2(l.x, l.y));
        hi = glm::max(hi, Vector2(l.x, l.y));
    }
    return UiRect::MinMax(lo, hi);
}

namespace {
// Lays out the scroll view first: a list that just got new rows must scroll to its new end.
void Relayout(const ScrollView& s) {
    if (s.sceneObject()) UiLayout::Rebuild(*s.sceneObject());
}
}  // namespace

Vector2 ScrollView::normalizedPosition() const {
    Relayout(*this);
    RectTransform* v = viewRect();
    if (!content || !v) return {0, 0};
    UiRect view = v->rect(), b = ContentBounds();
    Vector2 out{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = b.size()[axis] - view.size()[axis];
        // With the view starting at 0 and 100 long, and the content at -50 and 300 long, 200 are
        // hidden and the position is 50 / 200 = 0.25. An axis whose content fits stays at 0.
        if (hidden > 1e-4f) out[axis] = Math::ClampUnit((view.min()[axis] - b.min()[axis]) / hidden);
    }
    return out;
}

void ScrollView::SetNormalizedPosition(const Vector2& p) {
    Relayout(*this);
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!c || !v) return;
    // Taken before the move, so that a request which changes nothing, such as scrolling on at the
    // end, raises no event.
    Vector2 before = normalizedPosition();
    UiRect view = v->rect(), b = ContentBounds();
    Vector2 delta{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = b.size()[axis] - view.size()[axis];
        if (hidden <= 1e-4f) continue;
        // Position 0 lines up the lower edges and 1 the upper ones: with the view at 0 and 200
        // hidden, 1 puts the content's lower edge at -200.
        float wantMin = view.min()[axis] - Math::ClampUnit(p[axis]) * hidden;
        delta[axis] = wantMin - b.min()[axis];
    }
    // The delta is in the viewport's space; the content moves in its parent's space.
    Vector3 inCanvas = v->LocalToCanvasMatrix() * Vector3(delta, 0);
    RectTransform* parent = c->parentRect();
    glm::mat3 pm = parent ? parent->LocalToCanvasMatrix() : glm::mat3(1.0f);
    if (std::fabs(glm::determinant(pm)) < 1e-12f) return;
    Vector3 inParent = glm::inverse(pm) * inCanvas;
    c->anchorOffset += Vector2(inParent.x, inParent.y);
    Vector2 after = normalizedPosition();
    if (after != before) onValueChanged.Invoke(after);
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollView::ScrollBy(const Vector2& d) {
    Relayout(*this);
    RectTransform* v = viewRect();
    if (!content || !v) return;
    UiRect view = v->rect(), b = ContentBounds();
    Vector2 n = normalizedPosition();
    // These flags limit ScrollBy only; SetNormalizedPosition moves either axis. A locked axis
    // keeps the position just read.
    const bool allowed[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = b.size()[axis] - view.size()[axis];
        if (!allowed[axis] || hidden <= 1e-4f) continue;
        // Content at -50 with 200 hidden, dragged by 20, gives 30 / 200 = 0.15. Values beyond 0 to
        // 1 are clamped by SetNormalizedPosition.
        n[axis] = (view.min()[axis] - (b.min()[axis] + d[axis])) / hidden;
    }
    SetNormalizedPosition(n);
}

}  // namespace emberloft
