#pragma once
// Children in a row or a column, with spacing; optionally sized by the group.
#include "platform/ui/LayoutGroup.h"

namespace emberloft {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    /// The group sets its children's width / height to their preferred sizes.
    bool childControlWidth = false;
    bool childControlHeight = false;
    /// Across the axis: stretch children to the group's inner width / height.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void Apply() override;
    Vector2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    Vector2 ChildSize(const RectTransform& child, const Vector2& inner) const;
    bool vertical_;
};

}  // namespace emberloft
