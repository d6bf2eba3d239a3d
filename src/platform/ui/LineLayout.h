#pragma once
// Children in a row or a column, with spacing; optionally sized by the group.
#include "platform/ui/ChildLayout.h"

namespace emberloft {

class LineLayout : public ChildLayout {
public:
    float spacing = 0.0f;
    /// The group sets its children's width / height to their preferred sizes.
    bool sizeChildWidths = false;
    bool sizeChildHeights = false;
    /// Across the axis: stretch children to the group's inner width / height.
    bool stretchChildWidths = false;
    bool stretchChildHeights = false;

    void Apply() override;
    Vector2 PreferredSize() const override;

protected:
    explicit LineLayout(bool vertical) : vertical_(vertical) {}

private:
    Vector2 ChildSize(const RectTransform& child, const Vector2& inner) const;
    bool vertical_;
};

}  // namespace emberloft
