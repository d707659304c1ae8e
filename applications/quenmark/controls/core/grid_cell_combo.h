#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <string>
#include <vector>

namespace quenmark {

// A cell whose text is chosen from a drop-down list of options (or typed,
// with CBS_DROPDOWN). The end of its edit counts as a change even when the
// text stays the same.
class CGridCellCombo : public CGridCell
{
public:
    std::string KindName() const override { return "CGridCellCombo"; }

    void SetOptions(const std::vector<std::string>& options) { m_Options = options; }
    const std::vector<std::string>& GetOptions() const { return m_Options; }
    void SetStyle(uint32_t style) { m_Style = style; }
    uint32_t GetStyle() const { return m_Style; }
    // While the list is open, the index it stored at its end (-1 until then),
    // which the cell keeps; otherwise the index kept last (0 at first).
    int GetCurSel();
    void SetCurSel(int index) { m_CurSel = index; }

    // The cell is wider by a vertical scroll bar and at least a horizontal one high.
    GridExtent GetCellExtent(const GridTextMetrics* metrics = nullptr) const override;
    // The drop arrow shows while the position may be edited and no list is open.
    bool ShowsDropArrow() const;

    bool Edit(int row, int col, const GridRect& rect, int firstKey) override;
    void OnEndEdit() override;
    void Reset() override;

private:
    std::vector<std::string> m_Options;
    uint32_t m_Style = CBS_DROPDOWNLIST;
    int m_CurSel = 0;
    GridListEditor* m_List = nullptr; // owned by its window
};

// The width of a cell's opened list: the widest option, the scroll bar and a
// "0", at most 200 pixels.
int ComboDropWidth(const std::vector<std::string>& options, const GridFont& font, const GridTextMetrics& metrics,
                   int scrollBarWidth);

} // namespace quenmark
