#pragma once
// Children in a grid of equal cells, filled row by row from the top-left.
#include "platform/ui/LayoutGroup.h"

namespace emberloft {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Apply() override;
    Vector2 PreferredSize() const override;
    /// Columns and rows used for n children at the current width.
    Vector2Int GridSize(int n) const;
};

}  // namespace emberloft
