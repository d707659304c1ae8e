#include "quenmark/controls/core/grid_cell.h"

#include "quenmark/controls/core/grid_model.h"

#include <map>
#include <mutex>

namespace quenmark {

namespace {

struct CellTypes
{
    std::mutex mutex;
    std::map<std::string, GridCellFactory> factories{
        {"CGridCell", [] { return std::make_unique<CGridCell>(); }}};
};

CellTypes& Types()
{
    static CellTypes types;
    return types;
}

} // namespace

void RegisterCellType(const std::string& name, GridCellFactory factory)
{
    CellTypes& types = Types();
    std::lock_guard lock(types.mutex);
    types.factories[name] = std::move(factory);
}

std::unique_ptr<CGridCellBase> CreateCellOfType(const std::string& name)
{
    CellTypes& types = Types();
    std::lock_guard lock(types.mutex);
    const auto it = types.factories.find(name);
    return it == types.factories.end() ? nullptr : it->second();
}

const CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    return m_Grid ? &m_Grid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

uint32_t CGridCellBase::GetFormat() const
{
    const CGridDefaultCell* defaults = GetDefaultCell();
    return defaults ? defaults->GetFormat() : 0;
}

void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    SetText(other.GetText());
    SetData(other.GetData());
    SetState(other.GetState());
    SetFormat(other.GetFormat());
    SetTextClr(other.GetTextClr());
    SetBackClr(other.GetBackClr());
    SetImage(other.GetImage());
    SetGrid(other.GetGrid());
}

uint32_t CGridCell::GetFormat() const
{
    return m_HasFormat ? m_Format : CGridCellBase::GetFormat();
}

CGridDefaultCell::CGridDefaultCell() = default;

} // namespace quenmark
