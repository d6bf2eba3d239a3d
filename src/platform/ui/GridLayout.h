#pragma once
// Children in a grid of equal cells, filled row by row from the top-left.
#include "platform/ui/ChildLayout.h"

namespace emberloft {

class GridLayout : public ChildLayout {
public:
    enum class Constraint { Flexible, FixedColumns, FixedRows };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int fixedCount = 2;

    void Apply() override;
    Vector2 PreferredSize() const override;
    /// Columns and rows used for n children at the current width.
    Vector2Int GridSize(int n) const;
};

}  // namespace emberloft
