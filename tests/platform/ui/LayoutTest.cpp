/*
 * Checks the layout components by building small widget trees on a test canvas, running
 * UiLayout::Rebuild on the canvas object and reading the resulting rectangles. Settings go in
 * before the rebuild, and a later change, such as showing a hidden row, is followed by another
 * one. Expected positions are pixels from the top left of a 1280 × 720 screen, worked out from
 * padding, sizes and spacing.
 */
#include <gtest/gtest.h>

#include "UiTestTree.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/LayoutHints.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/ColumnLayout.h"

namespace emberloft {
namespace {

using test::UiTest;

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, GridPlacesCellsRowByRow) {
    struct Case {
        const char* what;
        GridLayout::Constraint constraint;
        int count;
        float width;
        // Columns in x and rows in y, as expected for five cells.
        Vector2Int grid;
    } cases[] = {
        {"two columns", GridLayout::Constraint::FixedColumns, 2, 1000, {2, 3}},
        {"as many as fit", GridLayout::Constraint::Flexible, 0, 350, {3, 2}},
        {"two rows", GridLayout::Constraint::FixedRows, 2, 1000, {3, 2}},
    };
    Canvas* canvas = MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* holder = Box(c.what, canvas->sceneObject(), 0, 0, c.width, 600);
        auto* grid = holder->sceneObject()->CreateComponent<GridLayout>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        grid->padding.left = 20;
        grid->constraint = c.constraint;
        grid->fixedCount = c.count;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) cells.push_back(RectTransform::CreateObject("cell", holder));
        UiLayout::Rebuild(*canvas->sceneObject());
        // In the flexible case 350 less the left padding of 20 leaves 330. Three cells need 3 *
        // 100 + 2 * 10 = 320, and a fourth would need 430. With two fixed rows, five cells take 5
        // / 2 rounded up, so three columns.
        EXPECT_EQ(grid->GridSize(5), c.grid);
        for (int i = 0; i < 5; ++i) {
            UiRect r = cells[static_cast<std::size_t>(i)]->GetScreenRect({1280, 720});
            // A step is a cell plus its gap: 110 across and 55 down. In three columns, cell 4 is
            // at column 1 of row 1, so at (130, 55).
            EXPECT_NEAR(r.x, 20 + (i % c.grid.x) * 110, 1e-3f) << i;
            EXPECT_NEAR(r.y, (i / c.grid.x) * 55, 1e-3f) << i;
            EXPECT_NEAR(r.width, 100, 1e-3f);
        }
        Vector2 pref = grid->PreferredSize();
        // Gaps count only between columns: two columns want 20 + 200 + 10 = 230.
        EXPECT_NEAR(pref.x, 20 + c.grid.x * 100 + (c.grid.x - 1) * 10, 1e-3f);
    }
}

TEST_F(LayoutTest, ListGrowsWithItsRowsAndSkipsHiddenOnes) {
    Canvas* canvas = MakeCanvas();
    auto* list = Box("list", canvas->sceneObject(), 0, 0, 300, 10);
    auto* v = list->sceneObject()->CreateComponent<ColumnLayout>();
    v->spacing = 4;
    v->padding = {5, 5, 6, 6};
    v->stretchChildWidths = true;
    list->sceneObject()->CreateComponent<FitToContent>()->verticalFit = FitToContent::FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (float h : {30.0f, 40.0f, 50.0f}) {
        auto* r = RectTransform::CreateObject("row", list);
        // The width of 10 is there to be overridden by the stretching.
        r->sizeOverAnchors = {10, h};
        rows.push_back(r);
    }
    // If this child were counted, both its height and one more gap would show in the sum below.
    auto* ignored = RectTransform::CreateObject("ignored", list);
    ignored->sceneObject()->CreateComponent<LayoutHints>()->ignoreLayout = true;
    rows[1]->sceneObject()->SetActive(false);
    UiLayout::Rebuild(*canvas->sceneObject());
    // A hidden row gives up its gap as well as its height, so a single spacing of 4 remains and
    // the list is 96 high.
    EXPECT_NEAR(list->height(), 6 + 30 + 4 + 50 + 6, 1e-3f);
    UiRect third = rows[2]->GetScreenRect({1280, 720});
    EXPECT_NEAR(third.y, 6 + 30 + 4, 1e-3f);
    EXPECT_NEAR(third.x, 5, 1e-3f);
    EXPECT_NEAR(third.width, 290, 1e-3f) << "stretched across the list";
    // The list grows downwards: its top edge stays where it was.
    EXPECT_NEAR(list->GetScreenRect({1280, 720}).y, 0, 1e-3f);

    rows[1]->sceneObject()->SetActive(true);
    UiLayout::Rebuild(*canvas->sceneObject());
    EXPECT_NEAR(list->height(), 6 + 30 + 4 + 40 + 4 + 50 + 6, 1e-3f);
}

TEST_F(LayoutTest, RowsSizedByTheirTextsUseTheInstalledMeasure) {
    Canvas* canvas = MakeCanvas();
    auto* list = Box("list", canvas->sceneObject(), 0, 0, 200, 10);
    auto* v = list->sceneObject()->CreateComponent<ColumnLayout>();
    v->sizeChildHeights = true;
    v->stretchChildWidths = true;
    // Set through a static function, so it serves texts in general, not one widget. The inner max
    // keeps the division away from a zero width.
    Text::SetMeasureFunction([](const Text& t, float maxWidth) {
        // One line of 20 units per 10 characters at the given width.
        float lines = std::ceil(static_cast<float>(t.text.size()) * 10 / std::max(maxWidth, 1.0f));
        return Vector2(std::min(maxWidth, static_cast<float>(t.text.size()) * 10.0f), lines * 20);
    });
    auto* row = RectTransform::CreateObject("row", list);
    auto* text = row->sceneObject()->CreateComponent<Text>();
    text->text = std::string(45, 'x');  // 450 units wide: three lines at 200
    UiLayout::Rebuild(*canvas->sceneObject());
    // The 450 units over a width of 200 give 2.25, rounded up to three lines of 20. This needs the
    // stretched width to be settled before the height is measured.
    EXPECT_NEAR(row->height(), 60, 1e-3f);
    EXPECT_NEAR(row->width(), 200, 1e-3f);
}

}  // namespace
}  // namespace emberloft
