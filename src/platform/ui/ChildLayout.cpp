/*
 * Supplies what layout groups share: LayoutChildren picks the children to arrange, PreferredSizeOf
 * measures one, and Place positions it. A derived group such as GridLayout works out the offsets
 * itself.
 */
#include "platform/ui/ChildLayout.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/LayoutHints.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiKind.h"

namespace emberloft {

std::vector<RectTransform*> ChildLayout::LayoutChildren() const {
    std::vector<RectTransform*> out;
    SceneObject* o = sceneObject();
    if (!o) return out;
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        SceneObject* c = o->GetChild(i);
        if (!c->activeFlag() || c->IsDestroying()) continue;
        auto* rt = UiKind::Find<RectTransform>(*c);
        if (!rt) continue;
        // Disabled hints are ignored, so such a child stays in the layout.
        if (auto* le = UiKind::Find<LayoutHints>(*c); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

Vector2 ChildLayout::PreferredSizeOf(const RectTransform& child) {
    const SceneObject* o = child.sceneObject();
    Vector2 size = child.size();
    if (auto* g = UiKind::Find<ChildLayout>(*o); g && g->enabled())
        size = g->PreferredSize();
    else if (auto* t = o->FindComponent<Text>(); t && t->enabled())
        size = t->PreferredSize();
    // Hints come last and override each axis separately; a negative value leaves the axis alone. A
    // text of 120 × 20 with a preferredWidth of 200 and a negative preferredHeight gives 200 × 20.
    if (auto* le = UiKind::Find<LayoutHints>(*o); le && le->enabled()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    }
    return size;
}

void ChildLayout::Place(RectTransform& child, float x, float yDown, const Vector2& size) const {
    // Anchored at the group's top-left corner, so the group can grow downwards.
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeOverAnchors = size;
    // The offset leads from the corner to the child's pivot, with y up. For x 10, yDown 20, size
    // 100 × 40 and a centred pivot it is (60, -40).
    child.anchorOffset = {x + child.pivot.x * size.x, -(yDown + (1 - child.pivot.y) * size.y)};
}

}  // namespace emberloft
