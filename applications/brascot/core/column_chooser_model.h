#pragma once

#include "collections/output_column.h"
#include "devices/controller_axis.h"

#include <map>
#include <string>
#include <vector>

namespace orbisk {
class Collection;
class CollectionParameters;
} // namespace orbisk

namespace brascot {

// What the machine of a test offers beyond the columns already chosen.
struct ColumnOffer
{
    std::vector<orbisk::ControllerAxis> axes;
    const orbisk::CollectionParameters* parameters = nullptr;
    int heaterValue = 0;     // above 0: the controller has a heater
    bool liveCamera = false; // a camera with a valid id and its live display
    // The live window measures the dilation of a line (its profile columns
    // are set): only then do the dilation columns have values.
    bool liveDilation = false;
};
ColumnOffer ColumnOfferOf(const orbisk::Collection& collection);

// The rules of "Data Output Column Chooser": the chosen columns in their
// order, the columns the machine still offers, and every shown text's column.
// The list it edits changes only on Accept.
class ColumnChooserModel
{
public:
    ColumnChooserModel(std::vector<orbisk::OutputColumn>& columns, const ColumnOffer& offer);

    const std::vector<std::string>& Chosen() const { return m_Chosen; }
    const std::vector<std::string>& Available() const { return m_Available; }

    // "Add -->": the available rows, in list order, go to the end of the chosen list.
    void Add(std::vector<int> availableRows);
    // "<-- Remove": the chosen row goes to the end of the available list.
    void Remove(int chosenRow);
    // "Move Up" / "Move Down": the row changes place with its neighbour; the
    // row now selected (unchanged at either end or out of range).
    int MoveUp(int chosenRow);
    int MoveDown(int chosenRow);
    // The chosen list as the operator dragged it into order.
    void SetChosen(std::vector<std::string> texts);

    // OK: the list becomes the chosen columns in order; a text without a
    // column gives an empty column.
    void Accept() const;

private:
    void Offer(const orbisk::OutputColumn& column);

    std::vector<orbisk::OutputColumn>& m_Columns;
    std::vector<std::string> m_Chosen;
    std::vector<std::string> m_Available;
    std::map<std::string, orbisk::OutputColumn> m_ByText;
};

} // namespace brascot
