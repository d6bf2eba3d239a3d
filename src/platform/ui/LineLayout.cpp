/*
 * Places children one after another along a row or a column, and reports the size the group would
 * like to have. Apply measures the children first, because the total length is needed to align the
 * run inside the padding, and then hands each position and size to Place.
 */
#include "platform/ui/LineLayout.h"

#include "platform/ui/RectTransform.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

Vector2 LineLayout::ChildSize(const RectTransform& child, const Vector2& inner) const {
    Vector2 current = child.size();
    Vector2 pref = (sizeChildWidths || sizeChildHeights) ? PreferredSizeOf(child) : current;
    Vector2 s{sizeChildWidths ? pref.x : current.x, sizeChildHeights ? pref.y : current.y};
    // Stretching is applied last, so across the axis it overrides a preferred size.
    if (vertical_ && stretchChildWidths) s.x = inner.x;
    if (!vertical_ && stretchChildHeights) s.y = inner.y;
    return s;
}

void LineLayout::Apply() {
    auto* rt = FindComponent<RectTransform>();
    if (!rt) return;
    auto children = LayoutChildren();
    Vector2 inner = rt->size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    std::vector<Vector2> sizes;
    float total = 0;
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    for (auto* c : children) {
        sizes.push_back(ChildSize(*c, inner));
        total += sizes.back()[main];
    }
    // There is one gap fewer than children. The check matters because size() is unsigned, and 0 -
    // 1 would wrap to a huge number.
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    const float hFrac = HorizontalFraction(childPlacement);
    // Positions here count down from the top edge, so the vertical fraction is turned round.
    const float vDownFrac = 1 - VerticalFraction(childPlacement);
    // In a row with inner width 300, total 200, left padding 10 and fraction 0.5, the first child
    // starts at 10 + 50 = 60. A run longer than the inner size gives negative free space and
    // sticks out of the padding.
    float pos = vertical_ ? padding.top + (inner.y - total) * vDownFrac : padding.left + (inner.x - total) * hFrac;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Vector2& s = sizes[i];
        float crossFree = inner[cross] - s[cross];
        if (vertical_)
            Place(*children[i], padding.left + crossFree * hFrac, pos, s);
        else
            Place(*children[i], pos, padding.top + crossFree * vDownFrac, s);
        pos += s[main] + spacing;
    }
}

// Stretching is left out, as a stretched child takes its size from the very group being measured.
// Widths 40 and 60 in a row with spacing 10 and padding 5 on each side give 120.
Vector2 LineLayout::PreferredSize() const {
    auto children = LayoutChildren();
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    Vector2 out{0, 0};
    for (auto* c : children) {
        Vector2 cur = c->size();
        Vector2 pref = (sizeChildWidths || sizeChildHeights) ? PreferredSizeOf(*c) : cur;
        Vector2 s{sizeChildWidths ? pref.x : cur.x, sizeChildHeights ? pref.y : cur.y};
        out[main] += s[main];
        out[cross] = std::max(out[cross], s[cross]);
    }
    if (!children.empty()) out[main] += spacing * static_cast<float>(children.size() - 1);
    out += Vector2(padding.left + padding.right, padding.top + padding.bottom);
    return out;
}

}  // namespace emberloft
