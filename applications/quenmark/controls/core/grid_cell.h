#pragma once

#include "quenmark/controls/core/colour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenmark {

class GridModel;

// A cell of the grid by row and column (displayed order, fixed rows and columns
// included); (-1, -1) is no cell.
struct CCellID
{
    int row = -1;
    int col = -1;

    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID&) const = default;
};

// A block of cells; all -1 is the empty range.
struct CCellRange
{
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;

    CCellRange() = default;
    CCellRange(int r1, int c1, int r2, int c2) : minRow(r1), minCol(c1), maxRow(r2), maxCol(c2) {}
    bool IsValid() const
    {
        return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow &&
               minCol <= maxCol;
    }
    bool InRange(const CCellID& cell) const
    {
        return IsValid() && cell.row >= minRow && cell.row <= maxRow && cell.col >= minCol &&
               cell.col <= maxCol;
    }
    bool operator==(const CCellRange&) const = default;
};

// A rectangle in grid client pixels. The grid's cell rectangles include their
// right and bottom edges (GetCellRect); a rectangle handed to drawing does not.
struct GridRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const GridRect&) const = default;
};

// A point in grid client pixels (or relative to a cell, where said).
struct GridPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};

// A width and height in pixels.
struct GridExtent
{
    int width = 0;
    int height = 0;
    bool operator==(const GridExtent&) const = default;
};

// Cell state bits, shared by the grid, its cells and its notifications.
constexpr uint32_t GVIS_FOCUSED = 0x01;
constexpr uint32_t GVIS_SELECTED = 0x02;
constexpr uint32_t GVIS_DROPHILITED = 0x04;
constexpr uint32_t GVIS_READONLY = 0x08;
constexpr uint32_t GVIS_FIXED = 0x10;
constexpr uint32_t GVIS_FIXEDROW = 0x20;
constexpr uint32_t GVIS_FIXEDCOL = 0x40;
constexpr uint32_t GVIS_MODIFIED = 0x80;

// Text format bits of a cell, as the platform's text drawing takes them.
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
// A cell's own format that is unset: the template's applies.
constexpr uint32_t kFormatFromTemplate = 0xFFFFFFFF;

// The font of a cell or template, as a value: face, size in points, weight
// (400 normal, 700 bold), style and the escapement of its text in tenths of a
// degree (900 or -900: vertical text).
struct GridFont
{
    std::string face = "Segoe UI";
    int pointSize = 9;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    int escapement = 0;

    bool IsVertical() const { return escapement == 900 || escapement == -900; }
    bool operator==(const GridFont&) const = default;
};

// How texts are measured on the screen. The window gives one; without a
// window (and so without a screen) cells fall back to their template's size.
class GridTextMetrics
{
public:
    virtual ~GridTextMetrics() = default;
    // The extent of the text on one line.
    virtual GridExtent LineExtent(std::string_view text, const GridFont& font) const = 0;
    // The extent of the text broken at words into lines at most `width` wide.
    virtual GridExtent WrappedExtent(std::string_view text, const GridFont& font, int width) const = 0;
};

// An open in-place editor as the cell sees it.
class GridCellEditor
{
public:
    virtual ~GridCellEditor() = default;
    // A key that arrives while the editor is open is typed into it.
    virtual void SendKey(int key) = 0;
    // Ends the edit: the editor reports its text to the grid and closes.
    virtual void EndEdit() = 0;
};

// What the grid is asked for when a cell starts editing.
struct GridEditRequest
{
    int row = -1;
    int col = -1;
    GridRect rect;            // the cell in grid client pixels
    uint32_t align = DT_LEFT; // DT_LEFT, DT_CENTER or DT_RIGHT
    std::string text;
    int firstKey = 0; // 1: a click or F2; else the key that started it
};

// Combo styles of a cell's drop-down list: the list alone, or with a text part.
constexpr uint32_t CBS_DROPDOWN = 2;
constexpr uint32_t CBS_DROPDOWNLIST = 3;

// An open drop-down list as the combo cell sees it.
class GridListEditor : public GridCellEditor
{
public:
    // The chosen option's index stored when the list ended; -1 until then and for no choice.
    virtual int GetStoredSelection() const = 0;
};

// What the grid is asked for when a combo cell starts editing.
struct GridListRequest
{
    GridEditRequest edit;
    uint32_t style = CBS_DROPDOWNLIST;
    std::vector<std::string> options;
};

class CGridDefaultCell;

// One position of the grid: what is shown there and how. A format, margin,
// font or colour that is unset (kFormatFromTemplate, -1, no font, CLR_DEFAULT)
// comes from the grid's template for the cell's fixed state. Cell kinds derive
// from it and are created by name (RegisterCellType), so a grid can change
// one cell's kind.
class CGridCellBase
{
public:
    virtual ~CGridCellBase() = default;

    // The registered name of the kind ("CGridCell").
    virtual std::string KindName() const = 0;

    virtual void SetText(const std::string& text) = 0;
    virtual void SetImage(int image) = 0;
    virtual void SetData(uint64_t data) = 0;
    virtual void SetState(uint32_t state) { m_State = state; }
    virtual void SetFormat(uint32_t format) = 0;
    virtual void SetTextClr(ColorRef colour) = 0;
    virtual void SetBackClr(ColorRef colour) = 0;
    // Null: the template's font applies again.
    virtual void SetFont(const GridFont* font) = 0;
    virtual void SetMargin(int margin) = 0;
    virtual void SetGrid(GridModel* grid) = 0;
    virtual void SetCoords(int row, int col) = 0;

    virtual std::string GetText() const = 0;
    virtual std::string GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual uint64_t GetData() const = 0;
    virtual uint32_t GetState() const { return m_State; }
    // The own format, else the template's; kFormatFromTemplate without a template.
    virtual uint32_t GetFormat() const = 0;
    // The own colours, CLR_DEFAULT included.
    virtual ColorRef GetTextClr() const = 0;
    virtual ColorRef GetBackClr() const = 0;
    // The own font, else the template's; null without either.
    virtual const GridFont* GetFont() const = 0;
    virtual GridModel* GetGrid() const = 0;
    virtual GridCellEditor* GetEditWnd() const = 0;
    // The own margin, else the template's.
    virtual int GetMargin() const = 0;
    // The template for this cell's fixed state; null without a grid.
    virtual const CGridDefaultCell* GetDefaultCell() const;
    virtual bool IsDefaultFont() const = 0;
    virtual bool IsEditing() const = 0;

    bool IsFocused() const { return (GetState() & GVIS_FOCUSED) != 0; }
    bool IsFixed() const { return (GetState() & GVIS_FIXED) != 0; }
    bool IsFixedCol() const { return (GetState() & GVIS_FIXEDCOL) != 0; }
    bool IsFixedRow() const { return (GetState() & GVIS_FIXEDROW) != 0; }
    bool IsSelected() const { return (GetState() & GVIS_SELECTED) != 0; }
    bool IsReadOnly() const { return (GetState() & GVIS_READONLY) != 0; }
    bool IsModified() const { return (GetState() & GVIS_MODIFIED) != 0; }
    bool IsDropHighlighted() const { return (GetState() & GVIS_DROPHILITED) != 0; }

    // Takes grid, text, image, data, state, format, colours, font and margin
    // of another cell, each as the other reports it (so a copy of a template
    // is read-only, and the resolved format and margin become its own).
    virtual void CopyFrom(const CGridCellBase& other);
    virtual void Reset() { m_State = 0; }

    // The part of `rect` (the cell less its margins) that the text takes:
    // right of the image when there is one.
    virtual GridRect GetTextRect(const GridRect& rect) const;
    virtual GridRect GetTipTextRect(const GridRect& rect) const { return GetTextRect(rect); }
    // The room a text takes in this cell with its margins; without a text
    // (nullopt) or without a way to measure, the template's width and height.
    // `metrics` null: the grid's.
    virtual GridExtent GetTextExtent(std::optional<std::string_view> text,
                                     const GridTextMetrics* metrics = nullptr) const;
    // The room the cell needs: its text, its image and its edges.
    virtual GridExtent GetCellExtent(const GridTextMetrics* metrics = nullptr) const;

    // Starts editing at (row, col) in `rect`; false when this kind does not edit.
    virtual bool Edit(int /*row*/, int /*col*/, const GridRect& /*rect*/, int /*firstKey*/) { return false; }
    virtual bool ValidateEdit(const std::string& /*text*/) { return true; }
    virtual void EndEdit() {}
    // Called by the grid once it has taken the edit's result.
    virtual void OnEndEdit() {}
    // A left-button release on the cell, the point relative to its top-left corner.
    virtual void OnClick(const GridPoint& /*pointInCell*/) {}

private:
    // The image's size when the grid can draw it.
    std::optional<GridExtent> UsableImage() const;

    uint32_t m_State = 0;
};

// The ordinary text cell: it stores everything the base describes.
class CGridCell : public CGridCellBase
{
public:
    std::string KindName() const override { return "CGridCell"; }

    void SetText(const std::string& text) override { m_Text = text; }
    void SetImage(int image) override { m_Image = image; }
    void SetData(uint64_t data) override { m_Data = data; }
    void SetFormat(uint32_t format) override { m_Format = format; }
    void SetTextClr(ColorRef colour) override { m_TextColour = colour; }
    void SetBackClr(ColorRef colour) override { m_BackColour = colour; }
    void SetFont(const GridFont* font) override;
    void SetMargin(int margin) override { m_Margin = margin; }
    void SetGrid(GridModel* grid) override { m_Grid = grid; }
    void SetCoords(int row, int col) override
    {
        m_Row = row;
        m_Col = col;
    }

    std::string GetText() const override { return m_Text; }
    int GetImage() const override { return m_Image; }
    uint64_t GetData() const override { return m_Data; }
    uint32_t GetFormat() const override;
    ColorRef GetTextClr() const override { return m_TextColour; }
    ColorRef GetBackClr() const override { return m_BackColour; }
    const GridFont* GetFont() const override;
    GridModel* GetGrid() const override { return m_Grid; }
    GridCellEditor* GetEditWnd() const override { return m_Editor; }
    int GetMargin() const override;
    bool IsDefaultFont() const override { return !m_Font.has_value(); }
    bool IsEditing() const override { return m_Editing; }
    int GetRow() const { return m_Row; }
    int GetCol() const { return m_Col; }

    void Reset() override;
    bool Edit(int row, int col, const GridRect& rect, int firstKey) override;
    void EndEdit() override;
    void OnEndEdit() override;

protected:
    std::optional<GridFont> m_Font;
    uint32_t m_Format = kFormatFromTemplate;
    int m_Margin = -1;
    bool m_Editing = false;
    GridCellEditor* m_Editor = nullptr; // owned by its window

private:
    std::string m_Text;
    uint64_t m_Data = 0;
    int m_Image = -1;
    ColorRef m_TextColour = CLR_DEFAULT;
    ColorRef m_BackColour = CLR_DEFAULT;
    int m_Row = 0;
    int m_Col = 0;
    GridModel* m_Grid = nullptr;
};

// A template of the grid: the format, colours, font and margin that cells
// without their own take, and the size of new rows and columns. A template is
// always read-only: it reports the read-only bit, and data and state cannot
// be set on it.
class CGridDefaultCell : public CGridCell
{
public:
    // Format 0x8824, default colours; margin 3, width 40 and height 16 until
    // a font is measured.
    CGridDefaultCell();
    std::string KindName() const override { return "CGridDefaultCell"; }

    // A template is its own template: its format, font and margin are its own.
    const CGridDefaultCell* GetDefaultCell() const override;
    uint32_t GetFormat() const override { return m_Format; }
    const GridFont* GetFont() const override { return m_Font ? &*m_Font : nullptr; }
    int GetMargin() const override { return m_Margin; }
    uint32_t GetState() const override { return CGridCell::GetState() | GVIS_READONLY; }
    void SetState(uint32_t /*state*/) override {}
    void SetData(uint64_t /*data*/) override {}
    // Takes the font and measures margin, width and height with it: the
    // margin is the width of " ", the width that of " XXXXXXXXXXXX " and the
    // height 3/2 of its height. Null is ignored.
    void SetFont(const GridFont* font) override;
    void SetFont(const GridFont& font) { SetFont(&font); }

    uint32_t GetStyle() const { return m_Style; }
    void SetStyle(uint32_t style) { m_Style = style; }
    int GetWidth() const { return m_Width; }
    void SetWidth(int width) { m_Width = width; }
    int GetHeight() const { return m_Height; }
    void SetHeight(int height) { m_Height = height; }

private:
    uint32_t m_Style = 0;
    int m_Width = 40;
    int m_Height = 16;
};

// Cell kinds by name: the grid's own kinds (text, check box, button, anything
// and combo box) are always there; later kinds register themselves.
using GridCellFactory = std::function<std::unique_ptr<CGridCellBase>()>;
void RegisterCellType(const std::string& name, GridCellFactory factory);
// A new cell of the kind; null for a name nobody registered.
std::unique_ptr<CGridCellBase> CreateCellOfType(const std::string& name);

} // namespace quenmark
