// Text pasted into a grid of the analysis program: lines of tab- or
// comma-separated fields, written cell by cell from a chosen cell on. The first
// bytes shape the grid: its size, fixed and hidden rows and columns, cells of
// each kind, read-only cells, cells the owner refuses, and where the paste goes.

#include "fuzz/fuzz_input.h"
#include "quenmark/controls/core/grid_model.h"

#include <iterator>

using namespace quenmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const int rows = input.Byte() % 12;
    const int cols = input.Byte() % 12;
    GridModel grid(rows, cols, input.Byte() % 3, input.Byte() % 3);
    static const char* const kinds[] = {"CGridCell", "CGridCellCheck", "CGridCellButton", "CGridCellAnything",
                                        "CGridCellCombo"};
    // Up to 16 changed cells, rows or columns.
    for (int changes = input.Byte() % 17; changes > 0; --changes) {
        const int what = input.Byte() % 5;
        const int row = input.Byte() % 14 - 1;
        const int col = input.Byte() % 14 - 1;
        switch (what) {
        case 0:
            grid.SetCellType(row, col, kinds[input.Byte() % std::size(kinds)]);
            break;
        case 1:
            grid.SetItemState(row, col, GVIS_READONLY);
            break;
        case 2:
            grid.SetRowHeight(row, 0);
            break;
        case 3:
            grid.SetColumnWidth(col, 0);
            break;
        default:
            grid.SetItemText(row, col, std::string(1, static_cast<char>(input.Byte())));
            break;
        }
    }
    const uint8_t refused = input.Byte();
    grid.SetNotifyHandler([refused](int code, int row, int col) -> long {
        return code == GVN_ENDLABELEDIT && (row * 16 + col) % 256 == refused ? -1 : 0;
    });
    grid.Settings().editable = (input.Byte() & 1) == 0;
    const int row = input.Byte() % 14 - 1;
    const int col = input.Byte() % 14 - 1;
    const bool select = (input.Byte() & 1) != 0;
    grid.PasteTextToGrid(row, col, input.RestAsText(), select);
    grid.CopyTextFromGrid();
    grid.GetCsvText();
    return 0;
}
