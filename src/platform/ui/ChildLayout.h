#pragma once
// Base of the layout groups: they place their active children (those without
// LayoutHints::ignoreLayout) inside their own rectangle. UiLayout::Rebuild applies
// every group of a tree; the draw list and UiInput rebuild before use, so a layout is
// always current when drawn or hit.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

class RectTransform;

class ChildLayout : public Component {
public:
    RectOffset padding;
    TextAlign childPlacement = TextAlign::UpperLeft;

    /// Places the children (their anchors and pivots become top-left-based).
    virtual void Apply() = 0;
    /// The size that holds all children with padding (for FitToContent).
    virtual Vector2 PreferredSize() const = 0;

    /// The children that take part in the layout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    /// A child's preferred size: LayoutHints, else a nested group's or a text's
    /// preferred size, else its current size.
    static Vector2 PreferredSizeOf(const RectTransform& child);

protected:
    /// Puts a child's top-left corner at (x, y) from the group's top-left (y down), with a size.
    void Place(RectTransform& child, float x, float yDown, const Vector2& size) const;
};

}  // namespace emberloft
