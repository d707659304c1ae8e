/*
 * Keeps a specimen's shape, size and units, in memory and in a six-value text log, and holds the
 * rules for editing them. The model's constructor reads the log into the record and spreads the
 * record over the edit fields; Ok checks the fields, asks the shared log whether it may replace
 * what is stored, then updates the record and writes the log. The writer and the reader of the log
 * must agree on the order of the values. The meaning of crossSection and thickness depends on the
 * shape.
 */
#include "brascot/core/specimen_dimension_model.h"

#include "brascot/core/machine_reach.h"
#include "devices/axis_unit_code.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <array>
#include <cmath>
#include <fstream>
#include <utility>
#include <vector>

namespace brascot {
namespace {

constexpr int kRectangular = 0;
constexpr int kCircular = 1;
constexpr int kIrregular = 2;
constexpr int kPlanarBiaxial = 4;

struct ShapeRow
{
    const char* text;
    int code;
    SpecimenDimensionModel::Layout layout;
};
// The codes run from 0 to 4 without a gap, and ReadSpecimenDimensionsLog relies on it: it accepts
// a shape code when it is below the number of rows.
const std::array<ShapeRow, 5> kShapeRows{{
    {"Rectangular", kRectangular, {"Width", true, false, "Use Current Size", 308}},
    {"Circular", kCircular, {"Diameter", false, false, "Use Current Size", 309}},
    {"Irregular", kIrregular, {"Area", false, false, "Use Current Size", 311}},
    {"Sphere", 3, {"Area", false, false, "Use Current Size", 313}},
    {"Planar Biaxial", kPlanarBiaxial, {"Thickness", false, true, "Use Current Sizes", 312}},
}};

const ShapeRow& RowOfText(const std::string& text)
{
    for (const ShapeRow& row : kShapeRows)
        if (text == row.text)
            return row;
    // An unknown or empty text counts as Rectangular, so callers always get a row.
    return kShapeRows[0];
}

bool IsUnit(int unit)
{
    return unit == kSpecimenMicrometres || unit == kSpecimenMillimetres;
}

} // namespace

double SpecimenGaugeLengthUm(const SpecimenRecord& record)
{
    const double um =
        record.gaugeUnit == kSpecimenMillimetres ? record.gaugeLength * 1000.0 : record.gaugeLength;
    // A gauge length of 2.5 mm gives 2500. A negative shape, a length that is not finite, or one
    // of 0 or less gives -1, so callers must test the sign before they use the result.
    return record.shape >= 0 && std::isfinite(um) && um > 0 ? um : -1.0;
}

bool IsSpecimenRecordIncomplete(const SpecimenRecord& record)
{
    // Written as a negated comparison so that NaN counts as missing too; a plain <= 0 would let it
    // through.
    if (!(record.gaugeLength > 0))
        return true;
    if (record.shape == kRectangular)
        return !(record.crossSection > 0) || !(record.thickness > 0);
    if (record.shape == kCircular || record.shape == kIrregular)
        return !(record.crossSection > 0);
    // Sphere and Planar Biaxial need no more than the gauge length.
    return false;
}

std::string SpecimenDimensionsLogText(const SpecimenRecord& record)
{
    // %g keeps six significant digits, so 1234.567 is stored as 1234.57.
    return orbisk::FormatC("%d\n%g\t%g\t%d\n%g\t%d\n", record.shape, record.crossSection, record.thickness,
                           record.crossSectionUnit, record.gaugeLength, record.gaugeUnit);
}

SpecimenRecord ReadSpecimenDimensionsLog(const std::filesystem::path& log)
{
    std::ifstream in(log, std::ios::binary);
    std::array<std::string, 6> words;
    for (std::string& word : words)
        in >> word;
    std::string beyond;
    SpecimenRecord record;
    // The log must hold exactly six words. The stream is tested before the attempt at a seventh,
    // because that attempt is expected to fail at the end of a good log.
    if (!in || (in >> beyond) || !orbisk::ParseInt(words[0], record.shape) ||
        !orbisk::ParseDouble(words[1], record.crossSection) ||
        !orbisk::ParseDouble(words[2], record.thickness) ||
        !orbisk::ParseInt(words[3], record.crossSectionUnit) ||
        !orbisk::ParseDouble(words[4], record.gaugeLength) || !orbisk::ParseInt(words[5], record.gaugeUnit))
        return {};
    // Numbers that parse can still be unusable, such as an unknown unit or a shape of 7; one bad
    // value discards the whole reading.
    const bool sound = record.shape >= 0 && record.shape < static_cast<int>(kShapeRows.size()) &&
                       IsUnit(record.crossSectionUnit) && IsUnit(record.gaugeUnit) &&
                       std::isfinite(record.crossSection) && std::isfinite(record.thickness) &&
                       std::isfinite(record.gaugeLength);
    return sound ? record : SpecimenRecord{};
}

SpecimenRecord TakeSpecimenDimensionsLog(const std::filesystem::path& log, SpecimenRecord& record)
{
    const SpecimenRecord stored = ReadSpecimenDimensionsLog(log);
    // A log without a usable reading leaves the caller's record as it was, yet the reading itself
    // is returned, so the caller can tell what the file held.
    if (stored.shape >= 0)
        record = stored;
    return stored;
}

namespace {

// The log as the dialog opens on it: the record shown and the one OK compares
// with are one reading, so that a save in between is not missed.
controls::SharedLogEdit OpenDimensionsLog(const std::filesystem::path& log, SpecimenRecord& record)
{
    // The callback holds its own copy of the path and reads the file anew on each call, while the
    // second argument fixes the text as it stood at opening.
    return controls::DimensionsLogEdit(
        [log] { return SpecimenDimensionsLogText(ReadSpecimenDimensionsLog(log)); },
        SpecimenDimensionsLogText(TakeSpecimenDimensionsLog(log, record)));
}

} // namespace

SpecimenDimensionModel::SpecimenDimensionModel(SpecimenRecord& record, std::filesystem::path log,
                                               orbisk::vtController* controller, orbisk::UiService& ui,
                                               orbisk::FileWriteFunction write)
    : m_Record(record), m_Log(std::move(log)), m_SharedLog(OpenDimensionsLog(m_Log, m_Record)),
      m_Controller(controller), m_Ui(ui),
      m_Write(std::move(write)), m_Shapes{"Rectangular", "Circular", "Irregular", "Planar Biaxial"}
{
    // The initializer of m_SharedLog has already read the log, so -1 here means that neither the
    // log nor the caller gave a shape.
    if (m_Record.shape == -1) {
        // A planar biaxial machine measures its specimens in µm; the others in mm.
        if (orbisk::vtController::IsPryllox()) {
            m_Record.shape = kPlanarBiaxial;
            m_Record.crossSectionUnit = m_Record.gaugeUnit = kSpecimenMicrometres;
            m_Shapes = {"Planar Biaxial", "Rectangular", "Circular", "Irregular"};
        } else {
            m_Record.shape = kRectangular;
            m_Record.crossSectionUnit = m_Record.gaugeUnit = kSpecimenMillimetres;
            m_Shapes = {"Rectangular", "Circular", "Irregular"};
        }
    }
    for (const ShapeRow& row : kShapeRows)
        if (row.code == m_Record.shape)
            m_ShapeText = row.text;
    // A Sphere record has a row but is in none of the offered lists. Its text becomes empty, which
    // RowOfText then treats as Rectangular.
    if (std::find(m_Shapes.begin(), m_Shapes.end(), m_ShapeText) == m_Shapes.end())
        m_ShapeText.clear();
    m_CrossSectionUnit = m_Record.crossSectionUnit;
    m_GaugeLength = m_Record.gaugeLength;
    m_GaugeUnit = m_Record.gaugeUnit;
    // m_First is whatever the layout's first label names. For Planar Biaxial that is the
    // thickness, and crossSection carries the Y length; Ok makes the same swap on the way back.
    if (m_Record.shape == kPlanarBiaxial) {
        m_First = m_Record.thickness;
        m_YLength = m_Record.crossSection;
    } else {
        m_First = m_Record.crossSection;
        if (m_Record.shape == kRectangular)
            m_Thickness = m_Record.thickness;
    }
}

SpecimenDimensionModel::Layout SpecimenDimensionModel::GetLayout() const
{
    return RowOfText(m_ShapeText).layout;
}

void SpecimenDimensionModel::UseCurrentSize()
{
    int32_t x = 0;
    int32_t y = 0;
    if (m_Controller == nullptr || m_Controller->GetPositions(x, y) != 0)
        return;
    const bool mm = !m_Controller->m_Axes.empty() &&
                    orbisk::HasAxisUnit(m_Controller->m_Axes[0].positionUnitMask, orbisk::kUnitMillimetre);
    // A position of 12500 becomes 12.5 when the first axis has the millimetre unit, and stays
    // 12500 otherwise.
    const double scale = mm ? 1000.0 : 1.0;
    m_GaugeUnit = mm ? kSpecimenMillimetres : kSpecimenMicrometres;
    m_GaugeLength = x / scale;
    m_YLength = y / scale;
}

std::string SpecimenDimensionModel::LengthBeyondTheMachine(const Layout& layout) const
{
    const auto um = [](double value, int unit) {
        return unit == kSpecimenMillimetres ? value * 1000.0 : value;
    };
    std::vector<std::pair<std::string, double>> lengths{{"Gauge Length", um(m_GaugeLength, m_GaugeUnit)}};
    // An area is no length.
    if (layout.firstLabel != "Area")
        lengths.emplace_back(layout.firstLabel, um(m_First, m_CrossSectionUnit));
    // Only fields the layout shows are checked, so a leftover value in a hidden one cannot block
    // OK.
    if (layout.thicknessVisible)
        lengths.emplace_back("Thickness", um(m_Thickness, m_CrossSectionUnit));
    if (layout.lengthsVisible)
        lengths.emplace_back("Y Length", um(m_YLength, m_CrossSectionUnit));
    for (const auto& [field, value] : lengths) {
        // fabs catches large negative entries, and the negated <= also refuses NaN.
        if (!(std::fabs(value) <= kMaxSpecifiedSizeUm))
            return "Error: " + field + " " + orbisk::FormatGeneral(value) + " um is more than the " +
                   orbisk::FormatGeneral(kMaxSpecifiedSizeUm, 10) + " um a machine's actuators reach";
    }
    return {};
}

bool SpecimenDimensionModel::Ok()
{
    const ShapeRow& row = RowOfText(m_ShapeText);
    m_Record.shape = row.code;
    // Only the first problem found is told, in the order the conditions stand.
    const char* problem = nullptr;
    if (row.code == kRectangular && !(m_First > 0))
        problem = "Error: Width must be > 0";
    else if (row.code == kRectangular && !(m_Thickness > 0))
        problem = "Error: Thickness must be > 0";
    else if (row.code == kCircular && !(m_First > 0))
        problem = "Error: Diameter must be > 0";
    else if (row.code == kIrregular && !(m_First > 0))
        problem = "Error: Area must be > 0";
    else if (row.code == kPlanarBiaxial && !(m_First > 0))
        problem = "Error: Thickness must be > 0";
    if (problem != nullptr) {
        m_Ui.MessageBox(problem, "", 0);
        return false;
    }
    if (const std::string beyond = LengthBeyondTheMachine(row.layout); !beyond.empty()) {
        m_Ui.MessageBox(beyond, "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        return false;
    }
    // Starts as a copy of m_Record to carry over the shape set above. The sizes and units go into
    // this copy first, so a refusal by MayReplace leaves those in m_Record untouched.
    SpecimenRecord entered = m_Record;
    if (row.code == kPlanarBiaxial) {
        entered.thickness = m_First;
        entered.crossSection = m_YLength;
    } else {
        entered.crossSection = m_First;
        entered.thickness = m_Thickness;
    }
    entered.crossSectionUnit = m_CrossSectionUnit;
    entered.gaugeLength = m_GaugeLength;
    entered.gaugeUnit = m_GaugeUnit;
    if (!m_SharedLog.MayReplace(SpecimenDimensionsLogText(entered), m_Ui))
        return false;
    m_Record = entered;
    // A failed write is told but does not undo the entry: the record keeps the new values and Ok
    // still returns true.
    if (!orbisk::WriteWholeFile(m_Log, SpecimenDimensionsLogText(m_Record), m_Write))
        m_Ui.MessageBox("Cannot write the dimensions log: " + m_Log.string(), "", orbisk::MB_ICONEXCLAMATION);
    return true;
}

} // namespace brascot
