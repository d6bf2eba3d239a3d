/*
 * Arranges children in cells of one size, filled row by row. GridSize turns the number of children
 * into columns and rows; Apply aligns that block inside the padding and places each child, and
 * PreferredSize measures the same block.
 */
#include "platform/ui/GridLayout.h"

#include "platform/ui/RectTransform.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {
namespace {
Vector2 AsFloat(Vector2Int v) { return {float(v.x), float(v.y)}; }
}  // namespace

Vector2Int GridLayout::GridSize(int n) const {
    if (n <= 0) return {0, 0};
    int cols = 1, rows = 1;
    switch (constraint) {
        case Constraint::FixedColumns:
            cols = std::max(1, fixedCount);
            // Rounds up, so a partly filled row counts: 7 children in 3 columns need (7 + 2) / 3 =
            // 3 rows.
            rows = (n + cols - 1) / cols;
            break;
        case Constraint::FixedRows:
            rows = std::max(1, fixedCount);
            cols = (n + rows - 1) / rows;
            break;
        case Constraint::Flexible: {
            auto* rt = FindComponent<RectTransform>();
            float inner = (rt ? rt->width() : 0) - padding.left - padding.right;
            float step = cellSize.x + spacing.x;
            // One more cell than gaps fits in a row, hence the extra spacing.x: an inner width of
            // 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns. The small addition
            // keeps an exact fit from losing a column to rounding.
            cols = step > 0 ? static_cast<int>(std::floor((inner + spacing.x + 1e-3f) / step)) : n;
            // At least one column, even when the rectangle is narrower than a cell, as the next
            // line divides by it.
            cols = std::clamp(cols, 1, n);
            rows = (n + cols - 1) / cols;
            break;
        }
    }
    return {cols, rows};
}

void GridLayout::Apply() {
    auto* rt = FindComponent<RectTransform>();
    if (!rt) return;
    auto children = LayoutChildren();
    Vector2Int g = GridSize(static_cast<int>(children.size()));
    if (g.x == 0) return;
    Vector2 inner = rt->size() - Vector2(padding.left + padding.right, padding.top + padding.bottom);
    const Vector2 cells = AsFloat(g), gaps = AsFloat({g.x - 1, g.y - 1});
    Vector2 used{cells.x * cellSize.x + gaps.x * spacing.x, cells.y * cellSize.y + gaps.y * spacing.y};
    // The fraction says how much of the spare room goes before the block: with 60 units left over
    // and 0.5, the cells start 30 further in. The vertical fraction is reversed because y0 counts
    // down from the top.
    float x0 = padding.left + (inner.x - used.x) * HorizontalFraction(childPlacement);
    float y0 = padding.top + (inner.y - used.y) * (1 - VerticalFraction(childPlacement));
    for (std::size_t i = 0; i < children.size(); ++i) {
        // With 3 columns, child 4 goes to column 1, row 1, both counted from 0.
        const Vector2 at = AsFloat({static_cast<int>(i) % g.x, static_cast<int>(i) / g.x});
        Place(*children[i], x0 + at.x * (cellSize.x + spacing.x), y0 + at.y * (cellSize.y + spacing.y), cellSize);
    }
}

Vector2 GridLayout::PreferredSize() const {
    Vector2Int g = GridSize(static_cast<int>(LayoutChildren().size()));
    const Vector2 cells = AsFloat(g), gaps = AsFloat({g.x - 1, g.y - 1});
    // Without children the gap count is -1, so the test leaves just the padding.
    float w = padding.left + padding.right + (g.x > 0 ? cells.x * cellSize.x + gaps.x * spacing.x : 0);
    float h = padding.top + padding.bottom + (g.y > 0 ? cells.y * cellSize.y + gaps.y * spacing.y : 0);
    return {w, h};
}

}  // namespace emberloft
