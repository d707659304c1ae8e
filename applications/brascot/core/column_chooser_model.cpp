/*
 * Works out which output columns a test's machine can supply and lets the operator move them
 * between a chosen and an available list. The lists hold display texts only; a map built in the
 * constructor leads each text back to its column. Edits touch the texts alone, and Accept turns
 * the chosen ones into columns again.
 */
#include "brascot/core/column_chooser_model.h"

#include "brascot/core/video_displays.h"
#include "collections/axis_output_columns.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "devices/vt_controller.h"

#include <algorithm>

namespace brascot {

ColumnOffer ColumnOfferOf(const orbisk::Collection& collection)
{
    ColumnOffer offer;
    // Points into the collection, so the offer must not outlive it.
    offer.parameters = &collection.m_Parameters;
    // Without a controller there are no axes and the heater value stays 0, so neither axis nor
    // temperature columns are offered.
    if (const orbisk::vtController* controller = collection.GetController()) {
        offer.axes = controller->m_Axes;
        offer.heaterValue = controller->GetHeaterValue();
    }
    const bool camera = std::any_of(collection.m_Cameras.begin(), collection.m_Cameras.end(),
                                    [](const auto& entry) { return entry.first != orbisk::kNotPresentId; });
    offer.liveCamera = camera && VideoDisplaysOf(collection)[0] != nullptr;
    // Null for other kinds of collection, which therefore never offer dilation columns.
    const auto* biaxial = dynamic_cast<const orbisk::CollectVeltraneBiaxial*>(&collection);
    offer.liveDilation = camera && biaxial != nullptr && biaxial->IsProfileWidthMeasurementOn();
    return offer;
}

ColumnChooserModel::ColumnChooserModel(std::vector<orbisk::OutputColumn>& columns, const ColumnOffer& offer)
    : m_Columns(columns)
{
    // The chosen columns go into the map first. As emplace keeps an existing entry, a later offer
    // with the same text cannot replace the operator's column.
    for (const orbisk::OutputColumn& column : columns) {
        const std::string text = column.GetDisplayName();
        m_Chosen.push_back(text);
        m_ByText.emplace(text, column);
    }
    // The order of these calls is the order of the available list.
    for (int32_t code :
         {orbisk::ColumnRepeat, orbisk::ColumnCycle, orbisk::ColumnTime_S, orbisk::ColumnSetName}) {
        Offer(orbisk::OutputColumn::MakeColumn(code));
    }
    if (offer.heaterValue > 0)
        Offer(orbisk::OutputColumn::MakeColumn(orbisk::ColumnTemperature_C));
    Offer(orbisk::OutputColumn::MakeColumn(orbisk::ColumnSystemTime));
    if (offer.liveDilation)
        for (int32_t code : {orbisk::ColumnDilation_um, orbisk::ColumnAvgDilation_um})
            Offer(orbisk::OutputColumn::MakeColumn(code));
    if (offer.parameters != nullptr)
        for (const orbisk::OutputColumn& column :
             orbisk::BuildAxisOutputColumns(offer.axes, *offer.parameters, offer.liveCamera))
            Offer(column);
}

void ColumnChooserModel::Offer(const orbisk::OutputColumn& column)
{
    // Compares axis and code against the original list, not the shown texts.
    const bool chosen = std::any_of(m_Columns.begin(), m_Columns.end(), [&](const orbisk::OutputColumn& c) {
        return c.axis == column.axis && c.code == column.code;
    });
    if (chosen)
        return;
    const std::string text = column.GetDisplayName();
    m_Available.push_back(text);
    m_ByText.emplace(text, column);
}

void ColumnChooserModel::Add(std::vector<int> availableRows)
{
    std::sort(availableRows.begin(), availableRows.end());
    // A row given twice would otherwise be added twice and then erase a second, unrelated entry.
    availableRows.erase(std::unique(availableRows.begin(), availableRows.end()), availableRows.end());
    for (int row : availableRows)
        if (row >= 0 && row < static_cast<int>(m_Available.size()))
            m_Chosen.push_back(m_Available[static_cast<size_t>(row)]);
    // Erases from the highest row down so the remaining row numbers stay valid. For rows 0 and 4,
    // erasing 0 first would move the wanted entry to 3 and delete its neighbour.
    for (auto row = availableRows.rbegin(); row != availableRows.rend(); ++row)
        if (*row >= 0 && *row < static_cast<int>(m_Available.size()))
            m_Available.erase(m_Available.begin() + *row);
}

void ColumnChooserModel::Remove(int chosenRow)
{
    if (chosenRow < 0 || chosenRow >= static_cast<int>(m_Chosen.size()))
        return;
    // Copied before the erase, which would invalidate the entry.
    m_Available.push_back(m_Chosen[static_cast<size_t>(chosenRow)]);
    m_Chosen.erase(m_Chosen.begin() + chosenRow);
}

int ColumnChooserModel::MoveUp(int chosenRow)
{
    // Row 0 has no neighbour above, so it is returned unchanged together with rows out of range.
    if (chosenRow <= 0 || chosenRow >= static_cast<int>(m_Chosen.size()))
        return chosenRow;
    std::swap(m_Chosen[static_cast<size_t>(chosenRow)], m_Chosen[static_cast<size_t>(chosenRow - 1)]);
    return chosenRow - 1;
}

int ColumnChooserModel::MoveDown(int chosenRow)
{
    if (chosenRow < 0 || chosenRow + 1 >= static_cast<int>(m_Chosen.size()))
        return chosenRow;
    std::swap(m_Chosen[static_cast<size_t>(chosenRow)], m_Chosen[static_cast<size_t>(chosenRow + 1)]);
    return chosenRow + 1;
}

void ColumnChooserModel::SetChosen(std::vector<std::string> texts)
{
    // The available list is not adjusted, so the texts should be a reordering of the chosen ones.
    m_Chosen = std::move(texts);
}

void ColumnChooserModel::Accept() const
{
    // The map holds copies, so clearing the list loses no column. The model itself does not change
    // and can be accepted again.
    m_Columns.clear();
    for (const std::string& text : m_Chosen) {
        const auto found = m_ByText.find(text);
        m_Columns.push_back(found != m_ByText.end() ? found->second : orbisk::OutputColumn{});
    }
}

} // namespace brascot
