/*
 * Creates grid cells by type name, measures them and runs their in-place editing. A CGridCell
 * stores only what was set on it; for an unset format, font or margin it asks the grid's default
 * cell for its kind of row and column, and CGridDefaultCell ends that search by naming itself. The
 * size methods build on these getters, so a changed default reaches the cells that follow it.
 * Editing is a small state kept in two members, begun by Edit and cleared by OnEndEdit.
 */
#include "quenmark/controls/core/grid_cell.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/core/grid_model.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace quenmark {

namespace {

struct CellTypes
{
    std::mutex mutex;
    std::map<std::string, GridCellFactory> factories{
        {"CGridCell", [] { return std::make_unique<CGridCell>(); }},
        {"CGridCellCheck", [] { return std::make_unique<CGridCellCheck>(); }},
        {"CGridCellButton", [] { return std::make_unique<CGridCellButton>(); }},
        {"CGridCellAnything", [] { return std::make_unique<CGridCellAnything>(); }},
        {"CGridCellCombo", [] { return std::make_unique<CGridCellCombo>(); }}};
};

// The static is built on the first call, so a type can be registered from another file's static
// initialiser whatever the order they run in.
CellTypes& Types()
{
    static CellTypes types;
    return types;
}

// The widest of the text's lines.
int WidestLine(std::string_view text, const GridFont& font, const GridTextMetrics& metrics)
{
    int widest = 0;
    size_t start = 0;
    // The comparison includes the end so that empty text, or text ending in a line break, still
    // measures its last empty line. For "ab\nc" the lines start at 0 and 3, and the next start, 5,
    // ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, metrics.LineExtent(text.substr(start, end - start), font).width);
        start = end + 1;
    }
    return widest;
}

} // namespace

void RegisterCellType(const std::string& name, GridCellFactory factory)
{
    CellTypes& types = Types();
    std::lock_guard lock(types.mutex);
    // A name that is already known gets the new factory, the built-in names included.
    types.factories[name] = std::move(factory);
}

std::unique_ptr<CGridCellBase> CreateCellOfType(const std::string& name)
{
    CellTypes& types = Types();
    std::lock_guard lock(types.mutex);
    const auto it = types.factories.find(name);
    // An unknown name gives null. The factory runs while the mutex is held, so it must not
    // register or create cell types itself.
    return it == types.factories.end() ? nullptr : it->second();
}

// ---- CGridCellBase -------------------------------------------------------------

const CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    const GridModel* grid = GetGrid();
    return grid ? &grid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    if (&other == this)
        return;
    // For a default cell the order counts: its SetFont measures with the grid's metrics and
    // overwrites the margin, so the grid comes before the font and the margin after it.
    SetGrid(other.GetGrid());
    SetText(other.GetText());
    SetImage(other.GetImage());
    SetData(other.GetData());
    SetState(other.GetState());
    SetFormat(other.GetFormat());
    SetTextClr(other.GetTextClr());
    SetBackClr(other.GetBackClr());
    // Null keeps the copy following the default font instead of fixing today's font in it.
    SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
    SetMargin(other.GetMargin());
}

std::optional<GridExtent> CGridCellBase::UsableImage() const
{
    const GridModel* grid = GetGrid();
    if (!grid || GetImage() < 0)
        return std::nullopt;
    return grid->GetImageExtent(GetImage());
}

GridRect CGridCellBase::GetTextRect(const GridRect& rect) const
{
    GridRect text = rect;
    // An image 16 wide with a margin of 3 moves the text 20 pixels to the right.
    if (const std::optional<GridExtent> image = UsableImage())
        text.left += image->width + GetMargin() + 1;
    return text;
}

GridExtent CGridCellBase::GetTextExtent(std::optional<std::string_view> text,
                                        const GridTextMetrics* metrics) const
{
    const CGridDefaultCell* defaults = GetDefaultCell();
    if (!metrics && GetGrid())
        metrics = GetGrid()->TextMetrics();
    const GridFont* font = GetFont();
    // Without text, metrics or a font there is nothing to measure, so the default cell's size
    // stands in, or an empty size without a grid.
    if (!text || !metrics || !font)
        return defaults ? GridExtent{defaults->GetWidth(), defaults->GetHeight()} : GridExtent{};
    const uint32_t format = GetFormat();
    GridExtent size;
    // The template marker is ruled out first because it is not a set of flags. The wrapping width
    // is one more than the widest line, which leaves the text's own line breaks to decide the
    // height.
    if (format != kFormatFromTemplate && (format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        size = metrics->WrappedExtent(*text, *font, WidestLine(*text, *font, *metrics) + 1);
    else
        size = metrics->LineExtent(*text, *font);
    const int margin = GetMargin();
    // Vertical text swaps the sides and gets six margins along its length: 60 by 12 with a margin
    // of 3 becomes 18 by 78, where level text takes 66 by 18.
    if (font->IsVertical())
        return {size.height + 2 * margin, size.width + 6 * margin};
    return {size.width + 2 * margin, size.height + 2 * margin};
}

GridExtent CGridCellBase::GetCellExtent(const GridTextMetrics* metrics) const
{
    GridExtent size = GetTextExtent(GetText(), metrics);
    const int margin = GetMargin();
    if (const std::optional<GridExtent> image = UsableImage()) {
        // The gap between image and text is added only when there is text: with a margin of 3 and
        // an image of 16, text 20 wide gives 26 + 16 + 3 = 45, and no text gives 6 + 16 = 22.
        size.width += image->width + (size.width > 2 * margin ? margin : 0);
        size.height = std::max(size.height, image->height + 2 * margin);
    }
    const int edge = IsFixed() ? 2 : 1;
    return {size.width + edge, size.height + edge};
}

// ---- CGridCell -------------------------------------------------------------------

void CGridCell::SetFont(const GridFont* font)
{
    if (font)
        m_Font = *font;
    else
        m_Font.reset();
}

// Without a grid the marker itself comes back, so callers have to test for it before reading
// flags.
uint32_t CGridCell::GetFormat() const
{
    if (m_Format != kFormatFromTemplate)
        return m_Format;
    const CGridDefaultCell* defaults = GetDefaultCell();
    return defaults ? defaults->GetFormat() : kFormatFromTemplate;
}

// The pointer leads into this cell or the default cell, so it should not be kept across a SetFont
// or Reset.
const GridFont* CGridCell::GetFont() const
{
    if (m_Font)
        return &*m_Font;
    const CGridDefaultCell* defaults = GetDefaultCell();
    return defaults ? defaults->GetFont() : nullptr;
}

int CGridCell::GetMargin() const
{
    // Unset is -1, which leaves 0 free as a real margin.
    if (m_Margin != -1)
        return m_Margin;
    const CGridDefaultCell* defaults = GetDefaultCell();
    return defaults ? defaults->GetMargin() : 0;
}

void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_Text.clear();
    m_Image = -1;
    m_Data = 0;
    m_Grid = nullptr;
    m_Editing = false;
    m_Editor = nullptr;
    m_Format = kFormatFromTemplate;
    m_TextColour = CLR_DEFAULT;
    m_BackColour = CLR_DEFAULT;
    m_Margin = -1;
    m_Font.reset();
}

bool CGridCell::Edit(int row, int col, const GridRect& rect, int firstKey)
{
    // A key that arrives during an edit goes to the open editor; no second one is made.
    if (m_Editing) {
        m_Editor->SendKey(firstKey);
        return true;
    }
    if (!m_Grid)
        return false;
    const uint32_t format = GetFormat() == kFormatFromTemplate ? 0 : GetFormat();
    GridEditRequest request;
    request.row = row;
    request.col = col;
    request.rect = rect;
    // Right wins when both flags are set, and left is what remains without either.
    request.align = (format & DT_RIGHT) ? DT_RIGHT : (format & DT_CENTER) ? DT_CENTER : DT_LEFT;
    request.text = m_Text;
    request.firstKey = firstKey;
    // A cell whose editor could not be made stays idle, so the next key
    // starts a new edit instead of going nowhere.
    m_Editor = m_Grid->CreateInPlaceEditor(request);
    m_Editing = m_Editor != nullptr;
    return m_Editing;
}

void CGridCell::EndEdit()
{
    // This only asks the editor to finish; the state changes in OnEndEdit, and until then Edit
    // keeps sending keys to it.
    if (m_Editor)
        m_Editor->EndEdit();
}

void CGridCell::OnEndEdit()
{
    m_Editing = false;
    m_Editor = nullptr;
}

// ---- CGridDefaultCell ------------------------------------------------------------

CGridDefaultCell::CGridDefaultCell()
{
    // The values a CGridCell may leave unset are filled in here, because this cell has no further
    // default to ask.
    m_Format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_Font = GridFont{};
    m_Margin = 3;
}

const CGridDefaultCell* CGridDefaultCell::GetDefaultCell() const
{
    return this;
}

void CGridDefaultCell::SetFont(const GridFont* font)
{
    // Null means "follow the default" for other cells; here it changes nothing.
    if (!font)
        return;
    m_Font = *font;
    const GridTextMetrics* metrics = GetGrid() ? GetGrid()->TextMetrics() : nullptr;
    if (!metrics) {
        m_Margin = 3;
        m_Width = 40;
        m_Height = 16;
        return;
    }
    // The new font replaces any margin set before with the width of one space. The height is one
    // and a half sample lines in whole pixels, so 15 gives 22.
    m_Margin = metrics->LineExtent(" ", *font).width;
    const GridExtent sample = metrics->LineExtent(" XXXXXXXXXXXX ", *font);
    m_Width = sample.width;
    m_Height = sample.height * 3 / 2;
}

} // namespace quenmark
