#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <functional>
#include <memory>

namespace quenmark {

// A cell drawn with a box or button in it. It remembers where it was last
// drawn, so that a click (relative to the cell) can be compared with what the
// user saw. The text starts right of a box side (the platform's scroll arrow
// width) and two margins, and the cell is at least that wide and high.
class CGridCellBox : public CGridCell
{
public:
    GridRect GetTextRect(const GridRect& rect) const override;
    GridExtent GetCellExtent(const GridTextMetrics* metrics = nullptr) const override;

    // The rectangle the cell was last drawn in (right and bottom its last
    // pixels), in whatever coordinates its window draws; a click is only
    // compared with it relative to its corner. Empty before the first drawing.
    void SetDrawnRect(const GridRect& rect) { m_Drawn = rect; }
    const GridRect& GetDrawnRect() const { return m_Drawn; }
    bool HasBeenDrawn() const { return m_Drawn != GridRect{}; }

protected:
    // The side of a check box.
    int BoxSide() const;
    // A point relative to the cell, in the coordinates of the drawn rectangle.
    GridPoint InDrawnRect(const GridPoint& pointInCell) const;
    // Whether the point lies in the rectangle, right and bottom excluded.
    static bool Contains(const GridRect& rect, const GridPoint& point);

private:
    GridRect m_Drawn;
};

// A check box centred in the cell. A click in the box toggles it and tells
// the owner through the end-of-edit notification for cell (0, 0): which box
// changed is left to the owner to find out.
class CGridCellCheck : public CGridCellBox
{
public:
    std::string KindName() const override { return "CGridCellCheck"; }

    // Returns the previous state; a cell already drawn is drawn again.
    int SetCheck(int check);
    int GetCheck() const { return m_Check; }
    // Where the box is drawn: 20 pixels wide centred in the drawn rectangle,
    // a box side high from the top margin, or centred vertically in a cell
    // lower than the side and two margins.
    GridRect GetCheckPlacement() const;

    void OnClick(const GridPoint& pointInCell) override;
    void Reset() override;

private:
    int m_Check = 0;
};

// A push button over the whole cell with the cell's text centred. A click
// on it calls the owner's callback with the cell's row.
class CGridCellButton : public CGridCellBox
{
public:
    std::string KindName() const override { return "CGridCellButton"; }

    void SetClickCallback(std::function<void(int row)> callback) { m_Callback = std::move(callback); }
    void OnClick(const GridPoint& pointInCell) override;

private:
    std::function<void(int row)> m_Callback;
};

// An empty push button that carries an object for its owner. The object is
// shared: it lives as long as any holder keeps it, the cell being one.
class CGridCellAnything : public CGridCellBox
{
public:
    std::string KindName() const override { return "CGridCellAnything"; }

    void SetAttachment(std::shared_ptr<const void> attachment) { m_Attachment = std::move(attachment); }
    const std::shared_ptr<const void>& GetAttachment() const { return m_Attachment; }
    // The attachment as the type the owner stored.
    template <typename T>
    std::shared_ptr<const T> GetAttachmentAs() const
    {
        return std::static_pointer_cast<const T>(m_Attachment);
    }

private:
    std::shared_ptr<const void> m_Attachment;
};

} // namespace quenmark
