#pragma once

#include "controls/core/shared_log_edit.h"
#include "platform/output_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orbisk {
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

// Unit indices of the specimen's lengths.
constexpr int kSpecimenMicrometres = 0;
constexpr int kSpecimenMillimetres = 1;

// What the operator told the program about the specimen; the document keeps
// one for its test.
struct SpecimenRecord
{
    int shape = -1; // none yet; 0 rectangular, 1 circular, 2 irregular, 3 sphere, 4 planar biaxial
    double gaugeLength = 0;
    int gaugeUnit = kSpecimenMillimetres;
    double crossSection = 0; // width, diameter or area; the Y length of a planar biaxial specimen
    double thickness = 0;
    int crossSectionUnit = kSpecimenMillimetres;
};

// The gauge length in micrometres: the specimen's size along the axis of a
// micro-compression test; -1 while the record has none.
double SpecimenGaugeLengthUm(const SpecimenRecord& record);

// Whether a run should remind the operator of the dimensions: no gauge length,
// or a rectangular specimen without width or thickness, or a circular or
// irregular one without its cross-section.
bool IsSpecimenRecordIncomplete(const SpecimenRecord& record);

// The dimensions log the analysis program reads: shape; cross-section, tab,
// thickness, tab, unit; gauge length, tab, unit. Six significant digits.
std::string SpecimenDimensionsLogText(const SpecimenRecord& record);

// The record a test's dimensions log holds, so that a test opened again keeps
// what was told about its specimen; a blank record when the log is missing or
// holds anything but a record as written above.
SpecimenRecord ReadSpecimenDimensionsLog(const std::filesystem::path& log);

// Reads the log once and takes the record it holds, if any, as `record`: the
// analysis program may have saved one since the test opened here. Returns what
// was read (blank when the log holds no record).
SpecimenRecord TakeSpecimenDimensionsLog(const std::filesystem::path& log, SpecimenRecord& record);

// The rules of "Specimen Dimensions" over the document's record: the shapes
// offered, what each shape shows, "Use Current Size" and the checks of OK,
// which stores the record and writes the dimensions log (asking first when
// someone else saved the log while the dialog was open). It opens on the
// record the log holds then, else on the document's. A controller is given
// only when the dialog may read the sizes (opened from the menu, the loop
// held). The log goes through `write` (see orbisk::WriteWholeFile). GUI-free.
class SpecimenDimensionModel
{
public:
    SpecimenDimensionModel(SpecimenRecord& record, std::filesystem::path log,
                           orbisk::vtController* controller, orbisk::UiService& ui,
                           orbisk::FileWriteFunction write = {});

    struct Layout
    {
        std::string firstLabel; // "Width", "Diameter", "Area" or "Thickness"
        bool thicknessVisible = false;
        bool lengthsVisible = false; // "X Length"/"Y Length" and the Y edit
        std::string sizeButton;      // "Use Current Size" or "Use Current Sizes"
        int picture = 308; // 308 rectangular, 309 circular, 311 irregular, 312 planar biaxial, 313 sphere
    };
    // By the selected shape text; any other text counts as rectangular.
    Layout GetLayout() const;
    const std::vector<std::string>& Shapes() const { return m_Shapes; }

    bool CanUseCurrentSize() const { return m_Controller != nullptr; }
    // Takes the controller's current X and Y sizes as gauge length and Y
    // length, in mm (and the gauge unit mm) when the first axis shows mm.
    void UseCurrentSize();
    // OK: false, with the check's message, keeps the dialog open (the shape is
    // stored already); a length beyond any machine's reach is such a check, and
    // so is the operator's No to replacing dimensions saved elsewhere while the
    // dialog was open. The log is written whole: an earlier one stays as it was
    // unless the new one is complete. A log that cannot be written is
    // reported; true.
    bool Ok();

    // The dialog's fields.
    std::string m_ShapeText; // empty: none of the list (a sphere)
    double m_First = 0;      // width, diameter, area, or thickness (planar biaxial)
    double m_Thickness = 0;
    int m_CrossSectionUnit = kSpecimenMillimetres;
    double m_GaugeLength = 0;
    int m_GaugeUnit = kSpecimenMillimetres;
    double m_YLength = 0;

private:
    // The first length of the shape's fields beyond any machine's reach, told; empty when none is.
    std::string LengthBeyondTheMachine(const Layout& layout) const;

    SpecimenRecord& m_Record;
    std::filesystem::path m_Log;
    controls::SharedLogEdit m_SharedLog;
    orbisk::vtController* m_Controller;
    orbisk::UiService& m_Ui;
    orbisk::FileWriteFunction m_Write;
    std::vector<std::string> m_Shapes;
};

} // namespace brascot
