#include "quenmark/controls/core/grid_cell.h"
#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenmark {
namespace {

// Every character 7 pixels wide, every line 13 high; wrapped text breaks only
// at line feeds (the width it is given is always wide enough here).
class FixedPitchMetrics : public GridTextMetrics
{
public:
    GridExtent LineExtent(std::string_view text, const GridFont& font) const override
    {
        return {static_cast<int>(text.size()) * Pitch(font), 13};
    }
    GridExtent WrappedExtent(std::string_view text, const GridFont& font, int width) const override
    {
        lastWrapWidth = width;
        int lines = 1;
        int widest = 0;
        int current = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else {
                widest = std::max(widest, ++current);
            }
        }
        return {widest * Pitch(font), lines * 13};
    }
    mutable int lastWrapWidth = 0;

private:
    static int Pitch(const GridFont& font) { return font.weight >= 700 ? 8 : 7; }
};

class RecordingEditor : public GridCellEditor
{
public:
    void SendKey(int key) override { keys.push_back(key); }
    void EndEdit() override { ++ends; }
    std::vector<int> keys;
    int ends = 0;
};

// A grid that measures with FixedPitchMetrics, draws image 0 as 16 x 20 and
// may open editors.
class MeasuredGrid : public GridModel
{
public:
    MeasuredGrid() : GridModel(0, 0, 0, 0)
    {
        for (bool fixedRow : {false, true})
            for (bool fixedCol : {false, true})
                GetDefaultCell(fixedRow, fixedCol).SetFont(GridFont{});
        SetRowCount(3);
        SetColumnCount(3);
        SetFixedRowCount(1);
        SetFixedColumnCount(1);
    }
    const GridTextMetrics* TextMetrics() const override { return &metrics; }
    std::optional<GridExtent> GetImageExtent(int image) const override
    {
        return image == 0 ? std::optional<GridExtent>(GridExtent{16, 20}) : std::nullopt;
    }
    GridCellEditor* CreateInPlaceEditor(const GridEditRequest& request) override
    {
        requests.push_back(request);
        return editorAvailable ? &editor : nullptr;
    }

    FixedPitchMetrics metrics;
    bool editorAvailable = true;
    RecordingEditor editor;
    std::vector<GridEditRequest> requests;
};

TEST(GridCellTest, TemplatesAreMeasuredWithTheirFont)
{
    MeasuredGrid grid;
    const CGridDefaultCell& ordinary = grid.GetDefaultCell(false, false);
    EXPECT_EQ(ordinary.GetMargin(), 7);     // " "
    EXPECT_EQ(ordinary.GetWidth(), 14 * 7); // " XXXXXXXXXXXX "
    EXPECT_EQ(ordinary.GetHeight(), 13 * 3 / 2);
    EXPECT_EQ(ordinary.GetFormat(), 0x8824u);
    // Without a screen to measure on, the fixed sizes.
    GridModel headless(0, 0, 0, 0);
    CGridDefaultCell& cell = headless.GetDefaultCell(false, false);
    cell.SetFont(GridFont{"Arial", 12});
    EXPECT_EQ(cell.GetMargin(), 3);
    EXPECT_EQ(cell.GetWidth(), 40);
    EXPECT_EQ(cell.GetHeight(), 16);
    // A template ignores a null font.
    cell.SetFont(nullptr);
    EXPECT_EQ(cell.GetFont()->face, "Arial");
}

TEST(GridCellTest, UnsetPropertiesComeFromTheTemplateOfTheCellsKind)
{
    MeasuredGrid grid;
    CGridCellBase& heading = *grid.GetCell(0, 1);
    CGridCellBase& cell = *grid.GetCell(1, 1);
    CGridDefaultCell& fixedRow = grid.GetDefaultCell(true, false);
    GridFont bold;
    bold.weight = 700;
    fixedRow.SetFont(bold);
    fixedRow.SetMargin(5);
    EXPECT_EQ(heading.GetFont()->weight, 700);
    EXPECT_EQ(heading.GetMargin(), 5);
    EXPECT_EQ(cell.GetFont()->weight, 400);
    EXPECT_EQ(cell.GetMargin(), 7);
    EXPECT_TRUE(cell.IsDefaultFont());
    EXPECT_EQ(cell.GetTextClr(), CLR_DEFAULT);
    // Own values win; clearing them gives the template's back.
    cell.SetFormat(kFormatFromTemplate);
    EXPECT_EQ(cell.GetFormat(), 0x8824u);
    cell.SetFormat(DT_RIGHT);
    cell.SetMargin(2);
    cell.SetFont(&bold);
    EXPECT_EQ(cell.GetFormat(), DT_RIGHT);
    EXPECT_EQ(cell.GetMargin(), 2);
    EXPECT_FALSE(cell.IsDefaultFont());
    cell.SetFont(nullptr);
    EXPECT_TRUE(cell.IsDefaultFont());
    // A cell without a grid has nothing to fall back on.
    CGridCell loose;
    EXPECT_EQ(loose.GetFormat(), kFormatFromTemplate);
    EXPECT_EQ(loose.GetFont(), nullptr);
    EXPECT_EQ(loose.GetTextExtent("abc"), GridExtent{});
}

TEST(GridCellTest, CopyTakesWhatTheOtherReports)
{
    MeasuredGrid grid;
    CGridCell copy;
    copy.CopyFrom(grid.GetDefaultCell(false, false));
    EXPECT_TRUE(copy.IsReadOnly());
    EXPECT_EQ(copy.GetFormat(), 0x8824u);
    EXPECT_EQ(copy.GetMargin(), 7);
    EXPECT_FALSE(copy.IsDefaultFont());
    EXPECT_EQ(copy.GetGrid(), &grid);
    // A template's state and data cannot be set.
    CGridDefaultCell& ordinary = grid.GetDefaultCell(false, false);
    ordinary.SetState(GVIS_SELECTED);
    ordinary.SetData(7);
    EXPECT_EQ(ordinary.GetState(), GVIS_READONLY);
    EXPECT_EQ(ordinary.GetData(), 0u);

    CGridCellBase& source = *grid.GetCell(1, 1);
    source.SetText("a");
    source.SetImage(0);
    source.SetBackClr(Rgb(1, 2, 3));
    CGridCell other;
    other.CopyFrom(source);
    EXPECT_EQ(other.GetText(), "a");
    EXPECT_EQ(other.GetImage(), 0);
    EXPECT_EQ(other.GetBackClr(), Rgb(1, 2, 3));
    EXPECT_EQ(other.GetTextClr(), CLR_DEFAULT);
    EXPECT_TRUE(other.IsDefaultFont());
    other.Reset();
    EXPECT_EQ(other.GetText(), "");
    EXPECT_EQ(other.GetImage(), -1);
    EXPECT_EQ(other.GetBackClr(), CLR_DEFAULT);
    EXPECT_EQ(other.GetGrid(), nullptr);
    EXPECT_EQ(other.GetState(), 0u);
}

TEST(GridCellTest, TextExtent)
{
    MeasuredGrid grid;
    CGridCellBase& cell = *grid.GetCell(1, 1);
    const CGridDefaultCell& ordinary = grid.GetDefaultCell(false, false);
    // No text: the template's size; an empty text: margins round one line.
    EXPECT_EQ(cell.GetTextExtent(std::nullopt), (GridExtent{ordinary.GetWidth(), ordinary.GetHeight()}));
    EXPECT_EQ(cell.GetTextExtent(""), (GridExtent{14, 13 + 14}));
    EXPECT_EQ(cell.GetTextExtent("abcd"), (GridExtent{28 + 14, 13 + 14}));
    // Word break without single line measures the widest of the lines.
    cell.SetFormat(DT_WORDBREAK);
    EXPECT_EQ(cell.GetTextExtent("ab\nabcdef\nabc"), (GridExtent{42 + 14, 39 + 14}));
    EXPECT_EQ(grid.metrics.lastWrapWidth, 43);
    cell.SetFormat(DT_WORDBREAK | DT_SINGLELINE);
    EXPECT_EQ(cell.GetTextExtent("ab\nab").height, 13 + 14);
    // Vertical text turns the extent.
    GridFont vertical;
    vertical.escapement = 900;
    cell.SetFont(&vertical);
    cell.SetFormat(DT_LEFT);
    EXPECT_EQ(cell.GetTextExtent("abcd"), (GridExtent{13 + 14, 28 + 42}));
    // Without a way to measure, the template's size.
    GridModel headless(2, 2, 1, 1);
    EXPECT_EQ(headless.GetCell(1, 1)->GetTextExtent("abcd"), (GridExtent{40, 16}));
}

TEST(GridCellTest, CellExtentAddsTheImageAndTheEdges)
{
    MeasuredGrid grid;
    grid.SetItemText(1, 1, "abcd");
    grid.SetItemText(0, 1, "abcd");
    grid.GetDefaultCell(true, false).SetFont(GridFont{}); // same sizes as the ordinary template
    const GridExtent ordinary = grid.GetCellExtent(1, 1);
    EXPECT_EQ(ordinary, (GridExtent{28 + 14 + 1, 13 + 14 + 1}));
    // A fixed cell is a pixel larger each way.
    EXPECT_EQ(grid.GetCellExtent(0, 1), (GridExtent{ordinary.width + 1, ordinary.height + 1}));
    // An image widens by its width and a margin and is at least its height with margins.
    grid.GetCell(1, 1)->SetImage(0);
    EXPECT_EQ(grid.GetCellExtent(1, 1), (GridExtent{28 + 14 + 16 + 7 + 1, 20 + 14 + 1}));
    EXPECT_EQ(grid.GetCell(1, 1)->GetTextRect(GridRect{10, 0, 100, 20}),
              (GridRect{10 + 16 + 7 + 1, 0, 100, 20}));
    // An image the grid does not have counts for nothing.
    grid.GetCell(1, 1)->SetImage(3);
    EXPECT_EQ(grid.GetCellExtent(1, 1), ordinary);
}

TEST(GridCellTest, AutoSizeMeasuresWithTheCells)
{
    MeasuredGrid grid;
    grid.SetItemText(0, 2, "ab");
    grid.SetItemText(1, 2, "abcdefgh");
    grid.SetItemText(2, 2, "abc");
    ASSERT_TRUE(grid.AutoSizeColumn(2));
    EXPECT_EQ(grid.GetColumnWidth(2), grid.GetCellExtent(1, 2).width);
    ASSERT_TRUE(grid.AutoSizeColumn(2, GVS_HEADER));
    EXPECT_EQ(grid.GetColumnWidth(2), 14 + 14 + 2);
    ASSERT_TRUE(grid.AutoSizeRow(1));
    EXPECT_EQ(grid.GetRowHeight(1), 13 + 14 + 2); // its fixed first cell is the tallest
    // A heading row is as high as its text.
    EXPECT_EQ(grid.GetRowHeight(grid.InsertRow("name")), 13 + 14);
}

TEST(GridCellTest, EditingOpensTheGridsEditor)
{
    MeasuredGrid grid;
    CGridCellBase& cell = *grid.GetCell(1, 1);
    cell.SetText("12.5");
    cell.SetFormat(DT_RIGHT | DT_VCENTER);
    ASSERT_TRUE(cell.Edit(1, 1, GridRect{5, 6, 50, 26}, 'x'));
    EXPECT_TRUE(cell.IsEditing());
    EXPECT_EQ(cell.GetEditWnd(), &grid.editor);
    ASSERT_EQ(grid.requests.size(), 1u);
    EXPECT_EQ(grid.requests[0].align, DT_RIGHT);
    EXPECT_EQ(grid.requests[0].text, "12.5");
    EXPECT_EQ(grid.requests[0].firstKey, 'x');
    EXPECT_EQ(grid.requests[0].rect, (GridRect{5, 6, 50, 26}));
    // A key while editing goes to the open editor.
    EXPECT_TRUE(cell.Edit(1, 1, GridRect{}, 'y'));
    EXPECT_EQ(grid.requests.size(), 1u);
    EXPECT_EQ(grid.editor.keys, std::vector<int>{'y'});
    cell.EndEdit();
    EXPECT_EQ(grid.editor.ends, 1);
    cell.OnEndEdit();
    EXPECT_FALSE(cell.IsEditing());
    EXPECT_EQ(cell.GetEditWnd(), nullptr);
    // An editor that cannot be made leaves the cell idle: the next key starts afresh.
    grid.editorAvailable = false;
    EXPECT_FALSE(cell.Edit(1, 1, GridRect{}, 'z'));
    EXPECT_FALSE(cell.IsEditing());
    grid.editorAvailable = true;
    EXPECT_TRUE(cell.Edit(1, 1, GridRect{}, 'w'));
    EXPECT_EQ(grid.requests.back().firstKey, 'w');
    EXPECT_EQ(grid.requests.back().align, DT_RIGHT);
    cell.SetFormat(DT_CENTER);
    cell.OnEndEdit();
    cell.Edit(1, 1, GridRect{}, 1);
    EXPECT_EQ(grid.requests.back().align, DT_CENTER);
}

TEST(GridCellTest, NewSystemColoursReachOnlyWhatStillHasTheOldOnes)
{
    GridModel grid(2, 2, 1, 1);
    const GridSystemColours old;
    grid.GetDefaultCell(false, true).SetTextClr(Rgb(1, 2, 3)); // the owner's choice
    GridSystemColours now;
    now.windowText = Rgb(20, 20, 20);
    now.window = Rgb(230, 230, 250);
    now.face = Rgb(200, 200, 200);
    now.shadow = Rgb(90, 90, 90);
    grid.SystemColoursChanged(now);
    EXPECT_EQ(grid.GetDefaultCell(false, false).GetTextClr(), now.windowText);
    EXPECT_EQ(grid.GetDefaultCell(false, false).GetBackClr(), now.window);
    EXPECT_EQ(grid.GetDefaultCell(false, true).GetTextClr(), Rgb(1, 2, 3));
    // Fixed templates keep their face colour; the background outside the cells follows the shadow.
    EXPECT_EQ(grid.GetDefaultCell(true, false).GetBackClr(), old.face);
    EXPECT_EQ(grid.Settings().gridBackground, now.shadow);
    grid.Settings().gridBackground = Rgb(250, 250, 250);
    grid.SystemColoursChanged(old);
    EXPECT_EQ(grid.Settings().gridBackground, Rgb(250, 250, 250));
    EXPECT_EQ(grid.GetDefaultCell(false, false).GetBackClr(), old.window);
}

} // namespace
} // namespace quenmark
