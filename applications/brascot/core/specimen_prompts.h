#pragma once

#include <filesystem>

namespace brascot {

class ControllerHold;
class SpecimenDimensionModel;

// The dialogs of the "Specimen" menu, shown modally on the GUI thread; tests
// answer from a script.
class SpecimenPrompts
{
public:
    virtual ~SpecimenPrompts() = default;
    // "Test Comments" on the test's comments log, which its Save writes.
    virtual void EditComments(const std::filesystem::path& log) = 0;
    // "Specimen Dimensions" over the model: true on OK (the model has stored
    // the record). With `hold` the loop is held while it is open, and
    // "Use Current Size" reads the controller once it holds.
    virtual bool EditDimensions(SpecimenDimensionModel& model, ControllerHold* hold) = 0;
};

} // namespace brascot
