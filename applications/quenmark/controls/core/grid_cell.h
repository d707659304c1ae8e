#pragma once

#include "quenmark/controls/core/colour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

// The font of a cell or template: face, size in points and style.
struct GridFont
{
    std::string face = "Segoe UI";
    int pointSize = 9;
    bool bold = false;
    bool italic = false;

    bool operator==(const GridFont&) const = default;
};

class CGridDefaultCell;

// One cell: its text, data word, state, format and colours. A format or colour
// that is unset (CLR_DEFAULT for colours) comes from the grid's template for the
// cell's fixed state. Cell kinds derive from it and are created by name
// (RegisterCellType), so a grid can change one cell's kind.
class CGridCellBase
{
public:
    virtual ~CGridCellBase() = default;

    // The registered name of the kind ("CGridCell").
    virtual std::string KindName() const = 0;

    virtual std::string GetText() const { return {}; }
    virtual void SetText(const std::string& /*text*/) {}
    virtual uint64_t GetData() const { return 0; }
    virtual void SetData(uint64_t /*data*/) {}
    virtual uint32_t GetState() const { return m_State; }
    virtual void SetState(uint32_t state) { m_State = state; }
    virtual uint32_t GetFormat() const;
    virtual void SetFormat(uint32_t /*format*/) {}
    virtual ColorRef GetTextClr() const { return CLR_DEFAULT; }
    virtual void SetTextClr(ColorRef /*colour*/) {}
    virtual ColorRef GetBackClr() const { return CLR_DEFAULT; }
    virtual void SetBackClr(ColorRef /*colour*/) {}
    virtual int GetImage() const { return -1; }
    virtual void SetImage(int /*image*/) {}
    virtual void SetCoords(int /*row*/, int /*col*/) {}

    void SetGrid(GridModel* grid) { m_Grid = grid; }
    GridModel* GetGrid() const { return m_Grid; }
    // The template for this cell's fixed state; null without a grid.
    const CGridDefaultCell* GetDefaultCell() const;
    bool IsFixed() const { return (m_State & GVIS_FIXED) != 0; }
    bool IsFixedRow() const { return (m_State & GVIS_FIXEDROW) != 0; }
    bool IsFixedCol() const { return (m_State & GVIS_FIXEDCOL) != 0; }

    // Takes text, data, state, format, colours and image of another cell.
    virtual void CopyFrom(const CGridCellBase& other);

private:
    GridModel* m_Grid = nullptr;
    uint32_t m_State = 0;
};

// The ordinary cell: it stores everything the base describes.
class CGridCell : public CGridCellBase
{
public:
    std::string KindName() const override { return "CGridCell"; }
    std::string GetText() const override { return m_Text; }
    void SetText(const std::string& text) override { m_Text = text; }
    uint64_t GetData() const override { return m_Data; }
    void SetData(uint64_t data) override { m_Data = data; }
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override
    {
        m_Format = format;
        m_HasFormat = true;
    }
    ColorRef GetTextClr() const override { return m_TextColour; }
    void SetTextClr(ColorRef colour) override { m_TextColour = colour; }
    ColorRef GetBackClr() const override { return m_BackColour; }
    void SetBackClr(ColorRef colour) override { m_BackColour = colour; }
    int GetImage() const override { return m_Image; }
    void SetImage(int image) override { m_Image = image; }

private:
    std::string m_Text;
    uint64_t m_Data = 0;
    uint32_t m_Format = 0;
    bool m_HasFormat = false;
    ColorRef m_TextColour = CLR_DEFAULT;
    ColorRef m_BackColour = CLR_DEFAULT;
    int m_Image = -1;
};

// A template of the grid: the format, colours, font, margin and size that cells
// without their own take.
class CGridDefaultCell : public CGridCell
{
public:
    CGridDefaultCell();
    std::string KindName() const override { return "CGridDefaultCell"; }
    uint32_t GetFormat() const override { return m_Format; }
    void SetFormat(uint32_t format) override { m_Format = format; }

    const GridFont& GetFont() const { return m_Font; }
    void SetFont(const GridFont& font) { m_Font = font; }
    int GetMargin() const { return m_Margin; }
    void SetMargin(int margin) { m_Margin = margin; }
    int GetWidth() const { return m_Width; }
    void SetWidth(int width) { m_Width = width; }
    int GetHeight() const { return m_Height; }
    void SetHeight(int height) { m_Height = height; }

private:
    uint32_t m_Format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    GridFont m_Font;
    int m_Margin = 3;
    int m_Width = 60;
    int m_Height = 20;
};

// Cell kinds by name: "CGridCell" is always there; later kinds register themselves.
using GridCellFactory = std::function<std::unique_ptr<CGridCellBase>()>;
void RegisterCellType(const std::string& name, GridCellFactory factory);
// A new cell of the kind; null for a name nobody registered.
std::unique_ptr<CGridCellBase> CreateCellOfType(const std::string& name);

} // namespace quenmark
