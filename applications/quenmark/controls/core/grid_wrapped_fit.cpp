/*
 * Shares a width among the columns and then fits the row heights, in two passes over the cells.
 * The first pass measures for each column what its widest word needs and what its texts need on
 * one line, and the widths are chosen from these two figures. The second wraps the texts at the
 * chosen widths, so it has to come after them.
 */
#include "quenmark/controls/core/grid_wrapped_fit.h"

#include "quenmark/controls/core/grid_model.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

namespace quenmark {
namespace {

// A cell's margins and edges, as its extent counts them.
int Frame(const CGridCellBase& cell)
{
    return 2 * cell.GetMargin() + (cell.IsFixed() ? 2 : 1);
}

// Empty text gives 0. The last word has no separator after it, so its end is capped at the text's
// size.
int WidestWord(std::string_view text, const GridFont& font, const GridTextMetrics& metrics)
{
    int widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of(" \n", start), text.size());
        widest = std::max(widest, metrics.LineExtent(text.substr(start, end - start), font).width);
        start = end + 1;
    }
    return widest;
}

} // namespace

void FitWrappedTextsToWidth(GridModel& grid, int width)
{
    const GridTextMetrics* metrics = grid.TextMetrics();
    if (!metrics)
        return;
    const auto columns = static_cast<size_t>(std::max(grid.GetColumnCount(), 0));
    std::vector<int> least(columns, 0);
    std::vector<int> whole(columns, 0);
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (size_t col = 0; col < columns; ++col) {
            const CGridCellBase* cell = grid.GetCell(row, static_cast<int>(col));
            const GridFont* font = cell ? cell->GetFont() : nullptr;
            if (!font)
                continue;
            least[col] = std::max(least[col], WidestWord(cell->GetText(), *font, *metrics) + Frame(*cell));
            whole[col] = std::max(whole[col], cell->GetCellExtent(metrics).width);
        }
    const int leastSum = std::accumulate(least.begin(), least.end(), 0);
    const int wholeSum = std::accumulate(whole.begin(), whole.end(), 0);
    // These stay as they are when `width` is no more than their sum, so the grid may come out
    // wider than asked.
    std::vector<int> widths = least;
    if (width >= wholeSum) {
        for (size_t col = 0; col < columns; ++col)
            widths[col] = whole[col] + (width - wholeSum) / static_cast<int>(columns);
    } else if (width > leastSum) {
        // Here leastSum < width < wholeSum, so the divisor is not zero. With least {60, 40}, whole
        // {160, 60} and width 140, the spare 40 gives 40 * 100 / 120 = 33 and 40 * 20 / 120 = 6,
        // so {93, 46}; the missing pixel then makes the first column 94.
        const long long spare = width - leastSum;
        for (size_t col = 0; col < columns; ++col)
            widths[col] += static_cast<int>(spare * (whole[col] - least[col]) / (wholeSum - leastSum));
    }
    // What division leaves over goes to the first column.
    if (columns > 0)
        widths[0] += std::max(width - std::accumulate(widths.begin(), widths.end(), 0), 0);
    for (size_t col = 0; col < columns; ++col)
        grid.SetColumnWidth(static_cast<int>(col), widths[col]);

    for (int row = 0; row < grid.GetRowCount(); ++row) {
        int height = grid.GetRowHeight(row);
        for (size_t col = 0; col < columns; ++col) {
            const CGridCellBase* cell = grid.GetCell(row, static_cast<int>(col));
            const GridFont* font = cell ? cell->GetFont() : nullptr;
            if (!font)
                continue;
            // A column of empty texts can be just as wide as its frame, which leaves 0; the wrap
            // is still given 1 pixel.
            const int room = std::max(widths[col] - Frame(*cell), 1);
            height =
                std::max(height, metrics->WrappedExtent(cell->GetText(), *font, room).height + Frame(*cell));
        }
        grid.SetRowHeight(row, height);
    }
}

} // namespace quenmark
