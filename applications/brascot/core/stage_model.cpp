/*
 * Keeps a working copy of a test protocol in step with the list that shows it, takes edits to its
 * sets and fields, and hands it to the collection when a test is applied. InitialUpdate has to
 * come first: it fits the collection's sets to the controller, copies the protocol and fills the
 * rows. Edits change copy and row together, refresh the total time and notify the view.
 * ApplySequence checks the copy and writes it back. During a run SetRunState blocks editing,
 * ShowProgress marks the current step, and the timer counts seconds down between the reports.
 */
#include "brascot/core/stage_model.h"

#include "cameras/camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/load_cell_record.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace brascot {
namespace {

// One string each for one, two and three axes; "%d" stands for a column width and "%s" for an axis
// name. ColumnSpec takes one width per "%d" without checking, so the counts of 10, 12 and 14 must
// match kBaseWidths, and the column order must match FillRow.
constexpr const char* kSpecFormats[3] = {
    "Set Name, %d;Action, %d;Stretch(S), %d;Hold(S), %d;Recover(S), %d;Rest(S), %d;Reps, %d;Preload, "
    "%d;Data(Hz), %d;Image(Hz), %d",
    "Set Name, %d;%s-Action, %d;%s-Action, %d;Stretch(S), %d;Hold(S), %d;Recover(S), %d;Rest(S), %d;Reps, "
    "%d;%s-Preload, %d;%s-Preload, %d;Data(Hz), %d;Image(Hz), %d",
    "Set Name, %d;%s-Action, %d;%s-Action, %d;%s-Action, %d;Stretch(S), %d;Hold(S), %d;Recover(S), "
    "%d;Rest(S), %d;Reps, %d;%s-Preload, %d;%s-Preload, %d;%s-Preload, %d;Data(Hz), %d;Image(Hz), %d",
};
// Widths at scale 1. Those for two axes add up to 800, the natural width ColumnScale works from.
const std::vector<int> kBaseWidths[3] = {
    {105, 125, 70, 65, 70, 65, 65, 90, 65, 65},
    {92, 87, 87, 59, 50, 64, 50, 49, 82, 82, 49, 49},
    {90, 87, 87, 87, 55, 45, 58, 45, 45, 80, 80, 80, 49, 49},
};

constexpr const char* kNoSequence = "Please Specify a Test Sequence Before Executing";
constexpr const char* kZeroLength = "Error:  Test Sequence Must Be Greater Than 0 Seconds in Length";
constexpr const char* kNoStiffnessCalibration =
    "Error:  System Stiffness Compensation is Enabled but a valid calibration is not available.\n\nEither: "
    "\ndisable system stiffness compensation\nOr: perform a calibration (Tools->Advanced->Stiffness "
    "Compensation).";
constexpr int kMaxCameraRateWithoutCheck = 15;

// Larger values keep all their digits, so 100 hours stay "100". The value must not be negative,
// which TimeText sees to.
std::string TwoDigits(int64_t value)
{
    return value < 10 ? orbisk::FormatC("0%d", static_cast<int>(value))
                      : orbisk::FormatC("%lld", static_cast<long long>(value));
}

} // namespace

// m_Biaxial is the same object as the collection, or null when it is of another type, so its users
// test it first. The collection has to outlive the model.
StageModel::StageModel(orbisk::Collection& collection, orbisk::UiService& ui, StageTimer& timer,
                       SetEditorLauncher* editors, std::function<void()> calibrate,
                       std::function<void()> openHardwareSettings)
    : m_Collection(collection), m_Biaxial(dynamic_cast<orbisk::CollectVeltraneBiaxial*>(&collection)),
      m_Ui(ui), m_Timer(timer), m_Editors(editors), m_Calibrate(std::move(calibrate)),
      m_OpenHardwareSettings(std::move(openHardwareSettings))
{
}

void StageModel::Changed() const
{
    if (m_Changed)
        m_Changed();
}

orbisk::vtController* StageModel::Controller() const
{
    return m_Collection.GetController();
}

// False without a controller too, so a caller that got true can use Controller() without a null
// test.
bool StageModel::IsSecondGeneration() const
{
    const orbisk::vtController* controller = Controller();
    return controller != nullptr && controller->GetDeviceType() == orbisk::kDeviceVtGen2;
}

// ---------------------------------------------------------------- initial update

double StageModel::ColumnScale(const StageGeometry& geometry)
{
    double k = geometry.largeFonts ? 1.35 : 1.0;
    // A display scale above 1.4 replaces the font factor instead of multiplying it: 1.5 gives 1.62
    // with either font size.
    if (geometry.dpiScale > 1.4)
        k = geometry.dpiScale * 1.08;
    const int width = geometry.stageWidth - 15;
    const int natural = static_cast<int>(800 * k);
    // Columns are only ever widened to fill the stage, not narrowed. At scale 1 and a stage 1215
    // wide, 1200 is left for the natural 800, so the scale becomes 1.5.
    if (natural > 0 && natural < width)
        k *= static_cast<double>(width) / natural;
    return k;
}

std::vector<int> StageModel::ColumnWidths(int axisCount, double scale)
{
    std::vector<int> widths;
    // The clamp keeps the table index within 0 to 2 for any axis count.
    for (int base : kBaseWidths[std::clamp(axisCount, 1, 3) - 1])
        widths.push_back(static_cast<int>(base * scale));
    return widths;
}

void StageModel::FitColumns(const StageGeometry& geometry)
{
    m_List.SetColumnWidths(ColumnWidths(m_Axes, ColumnScale(geometry)));
}

std::string StageModel::ColumnSpec(int axisCount, double scale)
{
    const int n = std::clamp(axisCount, 1, 3);
    const std::vector<int> widths = ColumnWidths(n, scale);
    // The axis names are filled in by the caller; "%s" stays here.
    std::string spec;
    size_t next = 0;
    // Looking at p[1] is allowed even on the last character, where it is the terminating zero. The
    // extra step skips the 'd'.
    for (const char* p = kSpecFormats[n - 1]; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            spec += std::to_string(widths[next++]);
            ++p;
        } else {
            spec += *p;
        }
    }
    return spec;
}

// The order of the steps matters: the axis count decides the columns, the columns must exist
// before rows are filled, and the sets are fitted before they are copied and timed.
void StageModel::InitialUpdate(const StageGeometry& geometry)
{
    orbisk::vtController* controller = Controller();
    m_Axes = std::clamp(m_Collection.GetAxisCount(), 1, 3);

    // Sign convention controls by machine.
    const bool sylvaran = orbisk::vtController::IsSylvaran();
    const bool compression = controller != nullptr && controller->m_AllowCompressionTestModes;
    if (sylvaran || !compression) {
        m_Controls.primarySignVisible = sylvaran;
        m_Controls.rotateSignVisible = false;
        m_Controls.signGroupVisible = false;
    } else if (controller->GetAxisCount() == 1) {
        m_Controls.rotateSignVisible = false;
        m_Controls.signGroupVisible = false;
    } else {
        // Reached only when the axis count is not 1, so there is a second load cell to look at.
        // Kinds 4 and 7 are the two pressure sensors, which have no rotation sign to show.
        const int kind = controller->m_LoadCells[1].sensorKind;
        if (kind == 4 || kind == 7)
            m_Controls.rotateSignVisible = false;
    }
    m_Controls.setPointVisible = !(controller != nullptr && controller->m_NoHeater);

    // Sizes in mm when the first axis shows positions in mm.
    const bool mm = controller != nullptr && !controller->m_Axes.empty() &&
                    orbisk::HasAxisUnit(controller->m_Axes[0].positionUnitMask, orbisk::kUnitMillimetre);
    m_SizeUnit = mm ? orbisk::kUnitMillimetre : orbisk::kUnitMicrometre;
    m_Controls.sizeLabel = mm ? "Specified Size (mm)" : "Specified Size (um)";
    if (sylvaran || orbisk::vtController::IsTorvanel()) {
        m_Controls.sizeYVisible = false;
    } else if (!orbisk::vtController::IsPryllox()) {
        m_Controls.sizeXVisible = m_Controls.sizeYVisible = false;
        m_Controls.sizeLabel.clear();
    }

    // The set list: one row per set of the protocol fitted to the controller.
    // The action columns and then the preload columns name the axes in order.
    std::string spec = ColumnSpec(m_Axes, ColumnScale(geometry));
    size_t at = 0;
    // Each axis name occurs twice, once for the action and once for the preload. With two axes the
    // occurrences 0 to 3 give axes 0, 1, 0, 1. The search goes on behind the inserted name, so
    // text within a name is not replaced again.
    for (int occurrence = 0; (at = spec.find("%s", at)) != std::string::npos; ++occurrence) {
        const int axis = occurrence % m_Axes;
        const std::string name =
            controller != nullptr && axis < controller->GetAxisCount() ? controller->m_Axes[axis].name : "";
        spec.replace(at, 2, name);
        at += name.size();
    }
    m_List.SetColumnsFromSpec(spec);
    m_List.SetGridLines(true);
    m_List.SetCheckboxes(controls::kCheckNone);
    m_List.SetEditable(false);
    m_List.SetSortable(false);
    // This changes the collection's protocol, so it has to run before the copy below; otherwise
    // the rows would show modes and units the machine does not offer.
    FitSetsToController();
    m_Protocol = m_Collection.m_Protocol;
    m_Controls.repeatsText = orbisk::FormatC("%u", m_Protocol.m_RepeatAll);
    for (int row = 0; row < m_Protocol.GetSetCount(); ++row) {
        m_List.InsertRow(row, "");
        FillRow(row);
    }

    m_Controls.timeLabel = kTotalTimeLabel;
    UpdateTotalTime();
    // The parameters hold um, so a size of 1500 shows as 1.5 in a mm field. TypedSizeUm multiplies
    // by the same factor on the way back.
    const double divisor = mm ? 1000.0 : 1.0;
    m_Controls.sizeXText = orbisk::FormatGeneral(m_Collection.m_Parameters.m_SampleSizeX_um / divisor, 15);
    m_Controls.sizeYText = orbisk::FormatGeneral(m_Collection.m_Parameters.m_SampleSizeY_um / divisor, 15);
    m_Controls.stiffnessVisible = orbisk::vtController::IsAnyTorvanel();
    m_Controls.editSetEnabled = CanEditSets();
    RefreshSetPoint();
    RefreshStiffnessCheck();
    RefreshSignConvention();
    // The worker shows it too once the controller is up; the view can tell already.
    ShowRepeatsForController();
    Changed();
}

// ---------------------------------------------------------------- rows

double StageModel::LoadScale(int axis) const
{
    const orbisk::vtController* controller = Controller();
    // Without a matching axis the factor 1 leaves the preload unscaled.
    if (controller == nullptr || axis >= controller->GetAxisCount())
        return 1.0;
    return orbisk::MultiSetProtocol::UnitScaleFactor(
        orbisk::ControllerAxisLoadUnitOrDefault(controller->m_Axes[static_cast<size_t>(axis)]));
}

void StageModel::FillRow(int row)
{
    // With two axes the columns are: name 0, actions 1 and 2, times 3 to 6, repetitions 7,
    // preloads 8 and 9, data rate 10 and image rate 11. ProgressColumn and ShowProgress count on
    // the same positions.
    const int n = m_Axes;
    m_List.SetCellText(row, 0, m_Protocol.GetSetName(row));
    for (int axis = 0; axis < n; ++axis)
        m_List.SetCellText(row, 1 + axis, m_Protocol.GetMagnitudeText(row, axis));
    m_List.SetCellDouble(row, n + 1, m_Protocol.GetStretchDuration(row), -1);
    m_List.SetCellDouble(row, n + 2, m_Protocol.GetHoldTime(row), -1);
    m_List.SetCellDouble(row, n + 3, m_Protocol.GetRecoveryDuration(row), -1);
    m_List.SetCellDouble(row, n + 4, m_Protocol.GetRestTime(row), -1);
    m_List.SetCellInt(row, n + 5, m_Protocol.GetRepetitions(row));
    for (int axis = 0; axis < n; ++axis)
        m_List.SetCellText(row, n + 6 + axis, m_Protocol.GetPreloadText(row, axis, LoadScale(axis)));
    m_List.SetCellText(row, 2 * n + 6, m_Protocol.GetDataFrequencyText(row));
    m_List.SetCellText(row, 2 * n + 7, m_Protocol.GetImageFrequencyText(row));
}

// Replaces a mode or unit the axis does not offer, but leaves the magnitude as it is, without
// conversion. The same number can therefore mean something else afterwards, which
// FitSetsToController asks the user about.
void StageModel::FitSetToController(orbisk::ProtocolSet& set) const
{
    const orbisk::vtController* controller = Controller();
    if (controller == nullptr)
        return;
    const int axes = std::min(controller->GetAxisCount(), 3);
    for (int a = 0; a < axes; ++a) {
        const orbisk::ControllerAxis& axis = controller->m_Axes[static_cast<size_t>(a)];
        const int32_t mode = set.mode[a];
        const int32_t unit = set.units[a];
        const uint16_t units = mode == orbisk::ModeDisp || mode == orbisk::ModeDispFromImage
                                   ? axis.positionUnitMask
                                   : axis.loadUnitMask;
        // The range is tested before the shift, so an odd mode value cannot shift out of range; it
        // counts as not allowed.
        const bool modeAllowed = mode >= 0 && mode < 8 && (axis.channelMask & (1u << mode)) != 0;
        if (modeAllowed && unit >= 0 && unit < 16 && orbisk::HasAxisUnit(units, unit))
            continue;
        // Position control is preferred over force. An axis with neither channel keeps the mode
        // and unit of the set.
        if (axis.HasPositionChannel()) {
            set.mode[a] = orbisk::ModeDisp;
            set.units[a] = orbisk::ControllerAxisPositionUnit(axis);
        } else if (axis.HasLoadChannel()) {
            set.mode[a] = orbisk::ModeForce;
            set.units[a] = orbisk::ControllerAxisLoadUnit(axis);
        }
    }
}

void StageModel::FitSetsToController()
{
    std::vector<orbisk::ProtocolSet>& sets = m_Collection.m_Protocol.m_Sets;
    std::vector<std::pair<size_t, int>> changed;
    std::string list;
    for (size_t i = 0; i < sets.size(); ++i) {
        orbisk::ProtocolSet& set = sets[i];
        const orbisk::ProtocolSet before = set;
        FitSetToController(set);
        for (int a = 0; a < 3; ++a) {
            // A magnitude of 0 needs no question, since a change of unit does not alter what it
            // asks for.
            if (set.magnitude[a] == 0.0 || (set.mode[a] == before.mode[a] && set.units[a] == before.units[a]))
                continue;
            changed.emplace_back(i, a);
            const std::string magnitude = orbisk::FormatGeneral(set.magnitude[a]);
            list += orbisk::FormatC("%s: %s %s becomes %s %s\n", set.name.c_str(), magnitude.c_str(),
                                    orbisk::MultiSetProtocol::UnitsToString(before.units[a]).c_str(),
                                    magnitude.c_str(),
                                    orbisk::MultiSetProtocol::UnitsToString(set.units[a]).c_str());
        }
    }
    // The new modes and units are already in the sets at this point. Without a live test they stay
    // so, with their magnitudes and without a question.
    if (changed.empty() || !m_LiveTest)
        return;
    const std::string question =
        "This machine does not offer the units of some sets. Kept as they are, their magnitudes "
        "mean something else here:\n\n" +
        list +
        "\nRun these sets with these magnitudes?\n\nNo sets them to 0: edit them before the test runs.";
    // No is the default button, and every answer but Yes clears the magnitudes, so a hasty key
    // press cannot run a force as a distance.
    if (m_Ui.MessageBox(question, "", orbisk::MB_YESNO | orbisk::MB_ICONWARNING | orbisk::MB_DEFBUTTON2) ==
        orbisk::IDYES)
        return;
    // Only the listed axes are cleared; the other axes of the same set keep their magnitudes.
    for (const auto& [set, axis] : changed)
        sets[set].magnitude[axis] = 0.0;
}

std::string StageModel::MakeUniqueSetName(const std::string& name) const
{
    if (name.empty())
        return name;
    const auto taken = [this](const std::string& candidate) {
        return std::any_of(m_Protocol.m_Sets.begin(), m_Protocol.m_Sets.end(),
                           [&](const orbisk::ProtocolSet& set) { return set.name == candidate; });
    };
    // The loop body runs at least once, so the result always differs from the given name. "Set"
    // becomes "Set_2" and "Set9" becomes "Set10", or "Set11" if that is taken. Leading zeros are
    // lost: "Set007" gives "Set8".
    std::string result = name;
    do {
        size_t digits = result.size();
        while (digits > 0 && result[digits - 1] >= '0' && result[digits - 1] <= '9')
            --digits;
        long long value = 0;
        const auto [end, error] =
            std::from_chars(result.data() + digits, result.data() + result.size(), value);
        // A number that does not fit, or that is already the largest, gets "_2" appended instead,
        // so adding 1 cannot overflow.
        if (digits < result.size() && error == std::errc() && end == result.data() + result.size() &&
            value < std::numeric_limits<long long>::max())
            result = result.substr(0, digits) + std::to_string(value + 1);
        else
            result += "_2";
    } while (taken(result));
    return result;
}

// ---------------------------------------------------------------- total time

std::string StageModel::TimeText(int64_t seconds)
{
    // 3661 seconds give "01:01:01"; a negative time shows as zero.
    seconds = std::max<int64_t>(seconds, 0);
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

void StageModel::ShowTime()
{
    m_Controls.timeText = TimeText(m_SecondsShown);
}

void StageModel::UpdateTotalTime()
{
    const double total = m_Protocol.GetTotalDuration();
    // The limit of 1e15 keeps the conversion to an integer in range; an infinite or NaN duration
    // shows as 0.
    m_SecondsShown = std::isfinite(total) ? static_cast<int64_t>(std::floor(std::min(total, 1e15))) : 0;
    ShowTime();
}

// Takes digits only, so "+3", " 3", "" and "0" are all invalid. The result is then 1, which a
// caller can use without looking at `valid`.
uint32_t StageModel::ParseRepeats(const std::string& text, bool& valid)
{
    uint64_t value = 0;
    valid =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    for (char c : text) {
        if (!valid)
            break;
        // Capping after each digit keeps the next multiplication by 10 within 64 bits, however
        // long the text is.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), UINT32_MAX);
    }
    valid = valid && value >= 1;
    return valid ? static_cast<uint32_t>(value) : 1;
}

// ---------------------------------------------------------------- fields and buttons

void StageModel::SetSizeText(int axis, const std::string& text)
{
    std::string& shown = axis == 0 ? m_Controls.sizeXText : m_Controls.sizeYText;
    // The same text again is no edit and must not mark the definition as modified.
    if (shown == text)
        return;
    shown = text;
    MarkModified();
}

void StageModel::SetRepeatsText(const std::string& text)
{
    // While running the field shows the pass, not a count to take.
    if (m_Running || m_Controls.repeatsText == text)
        return;
    m_Controls.repeatsText = text;
    MarkModified();
}

// Typed text becomes the protocol's count only here or in ApplySequenceQuietly; SetRepeatsText
// just stores the text. An unusable entry turns into 1.
void StageModel::OnRepeatsKillFocus()
{
    // While running the field shows the pass, not a count to take.
    if (m_Running)
        return;
    bool valid = false;
    const uint32_t repeats = ParseRepeats(m_Controls.repeatsText, valid);
    if (!valid)
        m_Controls.repeatsText = "1";
    // Too large a count is not cut to the maximum: the field goes back to the count the protocol
    // still holds.
    if (repeats > orbisk::CollectVeltraneBiaxial::kMaxRepeatAll) {
        m_Ui.MessageBox("Repeats: " + m_Controls.repeatsText + " is more than the " +
                            std::to_string(orbisk::CollectVeltraneBiaxial::kMaxRepeatAll) +
                            " passes a test runs.\nThe protocol keeps " +
                            std::to_string(m_Protocol.m_RepeatAll) + ".",
                        "Repeats", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        m_Controls.repeatsText = std::to_string(m_Protocol.m_RepeatAll);
        Changed();
        return;
    }
    if (repeats != m_Protocol.m_RepeatAll) {
        m_Protocol.m_RepeatAll = repeats;
        MarkModified();
    }
    UpdateTotalTime();
    Changed();
}

void StageModel::MarkModified()
{
    m_Collection.m_DefinitionModified = true;
    if (m_Modified)
        m_Modified();
}

void StageModel::CheckStrainFromImage()
{
    if (m_Biaxial != nullptr)
        m_Biaxial->CheckStrainFromImageSetup(m_Protocol);
}

// The set editor depends on the generation and the number of axes. OnEditSet picks the kind by the
// same rule, so both have to change together.
bool StageModel::CanEditSets() const
{
    if (m_Editors == nullptr || m_Running)
        return false;
    if (!IsSecondGeneration())
        return m_Editors->CanEdit(SetEditorKind::Cycle);
    const orbisk::vtController* controller = Controller();
    // The axis count chooses the editor, so nothing can be edited until the axis table has been
    // read.
    if (!controller->IsAxisTableRead())
        return false;
    const int axes = controller->GetAxisCount();
    return m_Editors->CanEdit(axes == 3   ? SetEditorKind::ThreeAxis
                              : axes == 2 ? SetEditorKind::TwoAxis
                                          : SetEditorKind::OneAxis);
}

void StageModel::OnEditSet()
{
    const int row = m_List.FindNextRow(controls::kRowSelected, -1);
    if (row < 0 || !CanEditSets())
        return;
    orbisk::vtController* controller = Controller();
    SetEditorRequest request;
    if (!IsSecondGeneration()) {
        request.kind = SetEditorKind::Cycle;
    } else {
        const int axes = controller->GetAxisCount();
        request.kind = axes == 3   ? SetEditorKind::ThreeAxis
                       : axes == 2 ? SetEditorKind::TwoAxis
                                   : SetEditorKind::OneAxis;
    }
    // Only the first camera counts for the frame rate bound. Without a usable one the request
    // keeps its default values.
    const auto camera = m_Collection.m_Cameras.begin();
    if (camera != m_Collection.m_Cameras.end() && camera->first != orbisk::kNotPresentId && camera->second) {
        request.camera = camera->second.get();
        request.frameRateBound = request.camera->GetFrameRate();
    }
    // The editor works on this copy, so cancelling leaves the protocol as it was. The request
    // points to it and must not be kept beyond the Edit call.
    orbisk::ProtocolSet set;
    m_Protocol.CopySet(set, row);
    // Sizes the fields do not hold as numbers count as none.
    const double factor = m_SizeUnit == orbisk::kUnitMillimetre ? 1000.0 : 1.0;
    double size = 0;
    request.sizeXUm = orbisk::ParseDouble(m_Controls.sizeXText, size) ? size * factor : 0.0;
    request.sizeYUm = orbisk::ParseDouble(m_Controls.sizeYText, size) ? size * factor : 0.0;
    request.set = &set;
    request.trueStrainSegments = m_Collection.m_Parameters.m_NumTrueStrainSegments;
    request.collection = &m_Collection;
    request.controller = controller;
    request.openHardwareSettings = m_OpenHardwareSettings;
    // Only OK keeps what the editor did.
    if (!m_Editors->Edit(request))
        return;
    // The comparison has to come before ReplaceSet, after which there would be no old set left to
    // compare with.
    if (m_Protocol.IsSetChanged(row, set, m_Axes))
        MarkModified();
    m_Protocol.ReplaceSet(row, set);
    FillRow(row);
    UpdateTotalTime();
    CheckStrainFromImage();
    Changed();
}

void StageModel::OnDeleteSet()
{
    if (m_Running)
        return;
    bool deleted = false;
    // The search starts at the top again after each deletion, because the rows below have moved
    // up. Row and set are deleted together so that their indices keep matching.
    for (int row; (row = m_List.FindNextRow(controls::kRowSelected, -1)) >= 0;) {
        m_List.DeleteRow(row, false);
        m_Protocol.DeleteSet(row);
        deleted = true;
    }
    if (!deleted)
        return;
    UpdateTotalTime();
    MarkModified();
    Changed();
    CheckStrainFromImage();
}

// Takes the number of new sets so that a paste is refused as a whole instead of being cut off at
// the limit. Only second-generation controllers have a limit here.
bool StageModel::RefuseAtMaximum(int newSets)
{
    if (!IsSecondGeneration())
        return false;
    const int maximum = orbisk::vtGen2::GetMaxSetCount(Controller()->GetAxisCount());
    if (m_List.GetRowCount() + newSets <= maximum)
        return false;
    m_Ui.MessageBox(orbisk::FormatC("Error: Maximum number of sets = %d\n\tSet not Inserted", maximum), "",
                    orbisk::MB_ICONEXCLAMATION);
    return true;
}

// With `fit` the copy keeps its name and takes modes and units the controller offers; otherwise it
// gets a name no other set has. FillRow comes after both insertions, since it reads the protocol
// and writes to the list.
void StageModel::InsertCopy(int at, int from, bool fit)
{
    orbisk::ProtocolSet set;
    m_Protocol.CopySet(set, from);
    if (fit)
        FitSetToController(set);
    else
        set.name = MakeUniqueSetName(set.name);
    m_List.InsertRow(at, "");
    m_Protocol.InsertSet(at, set);
    FillRow(at);
    UpdateTotalTime();
    MarkModified();
    Changed();
}

void StageModel::OnInsertAbove()
{
    if (m_Running || RefuseAtMaximum(1))
        return;
    const int selected = m_List.FindNextRow(controls::kRowSelected, -1);
    const int at = std::max(selected, 0);
    InsertCopy(at, at, selected < 0);
}

void StageModel::OnInsertBelow()
{
    if (m_Running || RefuseAtMaximum(1))
        return;
    int from = m_List.FindPrevRow(controls::kRowSelected, -1);
    // With nothing selected the last row is copied. Only an empty list leaves -1 here, which puts
    // the new set at row 0 and asks for the fitting.
    if (from < 0)
        from = m_List.GetRowCount() - 1;
    InsertCopy(from + 1, from, from < 0);
}

void StageModel::OnStiffness(bool on)
{
    const bool changed = m_Controls.stiffnessChecked != on;
    m_Controls.stiffnessChecked = on;
    // Has to be stored before the request below is posted, since that request makes the loop act
    // on it. The request goes out even when the switch did not change.
    m_Collection.m_Parameters.m_SystemCompensation = on ? 1 : 0;
    if (changed)
        MarkModified();
    orbisk::vtController* controller = Controller();
    if (controller == nullptr)
        return;
    // The loop applies the factory compensation with the new switch.
    controller->PostRequest(orbisk::kCommandFactoryStiffness);
    if (on && !controller->HasStiffnessCompensation() && m_Biaxial != nullptr)
        m_Biaxial->CheckStiffnessCompensation(false);
}

void StageModel::OnRowAction(int code)
{
    if (m_Running)
        return;
    if (code == controls::kRowActionDeleteKey)
        OnDeleteSet();
    else if (code == controls::kMouseLeftDoubleClick)
        OnEditSet();
}

// ---------------------------------------------------------------- apply

int StageModel::StiffnessCheckFails()
{
    orbisk::vtController* controller = Controller();
    if (m_Collection.m_Parameters.m_SystemCompensation == 0 || controller == nullptr ||
        controller->HasStiffnessCompensation())
        return 0;
    orbisk::MessageBoxRequest box;
    box.text = kNoStiffnessCalibration;
    box.flags = orbisk::MB_ICONEXCLAMATION;
    box.buttonList = "Perform Calibration\nCancel";
    if (m_Ui.MessageBox(box) == orbisk::IDCUSTOM1 && m_Calibrate)
        m_Calibrate();
    return -1;
}

// Checks only rates above 15 Hz, and only when the first camera is of the one type named below. A
// rate above the camera's frame rate is refused outright; one between the recommended rate and the
// frame rate is left to the user, with No as the default.
int StageModel::CameraRateRefused()
{
    const double rate = m_Protocol.GetMaxImageFrequency();
    if (rate <= kMaxCameraRateWithoutCheck)
        return 0;
    const auto first = m_Collection.m_Cameras.begin();
    if (first == m_Collection.m_Cameras.end() || !first->second ||
        first->second->GetCameraType() != orbisk::CAMERA_DMK33UX)
        return 0;
    orbisk::Camera& camera = *first->second;
    if (rate > camera.GetFrameRate()) {
        m_Ui.MessageBox(
            orbisk::FormatC("Cannot capture or save %.0f Hz images at\ncurrent camera resolution "
                            "(%dx%d).\n\nReduce Image Output Frequency\nOr Reduce camera resolution "
                            "(Settings->Hardware).",
                            rate, camera.GetWidth(), camera.GetHeight()),
            "Error:", orbisk::MB_OK | orbisk::MB_ICONSTOP);
        return -1;
    }
    if (rate > camera.GetRecommendedMaxImageRate() &&
        m_Ui.MessageBox(
            orbisk::FormatC("May not be able to capture or save %.0f Hz images at\ncurrent camera "
                            "resolution (%dx%d).\n\nVeltrane recommends:\nReduce Image Output "
                            "Frequency\nOr Reduce camera resolution (Settings->Hardware).\n\nWould you "
                            "like to proceed anyway?",
                            rate, camera.GetWidth(), camera.GetHeight()),
            "Warning:", orbisk::MB_YESNO | orbisk::MB_ICONEXCLAMATION | orbisk::MB_DEFBUTTON2) !=
            orbisk::IDYES)
        return -1;
    return 0;
}

int StageModel::ApplySequence(bool validate)
{
    // Takes over a count that was typed without leaving the field, so that it is part of the
    // protocol checked and copied below.
    OnRepeatsKillFocus();
    if (validate) {
        if (m_List.GetRowCount() == 0) {
            m_Ui.MessageBox(kNoSequence, "", orbisk::MB_ICONEXCLAMATION);
            return -1;
        }
        // Written as a negation so that a NaN duration is refused as well.
        if (!(m_Protocol.GetTotalDuration() > 0)) {
            m_Ui.MessageBox(kZeroLength, "", orbisk::MB_ICONEXCLAMATION);
            return -1;
        }
        // The stiffness check comes first, and its failure skips the camera question, so the user
        // gets one message at a time.
        if (StiffnessCheckFails() < 0 || CameraRateRefused() < 0)
            return -1;
    }
    m_Collection.m_Protocol = m_Protocol;
    return ReadSpecifiedSize();
}

// Takes over whatever is valid without showing a message or marking a change. A bad count or size
// leaves the earlier value in place, and the reason collected in `why` is dropped.
void StageModel::ApplySequenceQuietly()
{
    if (m_Running)
        return;
    bool valid = false;
    if (const uint32_t repeats = ParseRepeats(m_Controls.repeatsText, valid);
        valid && repeats <= orbisk::CollectVeltraneBiaxial::kMaxRepeatAll)
        m_Protocol.m_RepeatAll = repeats;
    m_Collection.m_Protocol = m_Protocol;
    std::string why;
    if (const std::optional<double> x = TypedSizeUm(0, why))
        m_Collection.m_Parameters.m_SampleSizeX_um = *x;
    if (const std::optional<double> y = TypedSizeUm(1, why))
        m_Collection.m_Parameters.m_SampleSizeY_um = *y;
}

std::optional<double> StageModel::TypedSizeUm(int axis, std::string& why) const
{
    const std::string& text = axis == 0 ? m_Controls.sizeXText : m_Controls.sizeYText;
    const std::string field = orbisk::FormatC("Specified Size %c", axis == 0 ? 'X' : 'Y');
    // An empty field is no size given.
    double value = 0;
    if (!text.empty() && !orbisk::ParseDouble(text, value)) {
        why = field + ": \"" + text + "\" is not a number.";
        return std::nullopt;
    }
    // This test and the one for the maximum are negated so that NaN fails them too.
    if (!(value >= 0)) {
        why = field + ": \"" + text + "\" is below 0; a size is 0 or more.";
        return std::nullopt;
    }
    // The limit is in um, so the text is converted first: 2.5 in a mm field is 2500.
    const double um = value * (m_SizeUnit == orbisk::kUnitMillimetre ? 1000.0 : 1.0);
    if (!(um <= kMaxSpecifiedSizeUm)) {
        why = field + ": \"" + text + "\" is more than the " +
              orbisk::FormatGeneral(kMaxSpecifiedSizeUm, 10) + " um a machine's actuators reach.";
        return std::nullopt;
    }
    return um;
}

int StageModel::ReadSpecifiedSize()
{
    // Both sizes are read before either is stored, so an error in Y does not leave a new X behind.
    std::array<double, 2> sizes{};
    for (int axis = 0; axis < 2; ++axis) {
        std::string why;
        const std::optional<double> size = TypedSizeUm(axis, why);
        if (!size) {
            m_Ui.MessageBox(why, "Specified Size", orbisk::MB_ICONEXCLAMATION);
            return -1;
        }
        sizes[static_cast<size_t>(axis)] = *size;
    }
    m_Collection.m_Parameters.m_SampleSizeX_um = sizes[0];
    m_Collection.m_Parameters.m_SampleSizeY_um = sizes[1];
    return 1;
}

// ---------------------------------------------------------------- clipboard

void StageModel::CopySelectedSets(std::vector<orbisk::ProtocolSet>& target)
{
    target.clear();
    // Nothing is deleted here, so the search goes on from the row last found and yields the sets
    // from top to bottom.
    for (int row = -1; (row = m_List.FindNextRow(controls::kRowSelected, row)) >= 0;) {
        orbisk::ProtocolSet set;
        m_Protocol.CopySet(set, row);
        target.push_back(set);
    }
}

void StageModel::CutSelectedSets(std::vector<orbisk::ProtocolSet>& target)
{
    // Tested before copying, because OnDeleteSet refuses during a run and the target would be
    // overwritten without anything being cut.
    if (m_Running)
        return;
    CopySelectedSets(target);
    OnDeleteSet();
}

void StageModel::PasteSets(const std::vector<orbisk::ProtocolSet>& source)
{
    if (m_Running || source.empty() || RefuseAtMaximum(static_cast<int>(source.size())))
        return;
    // The sets go below the last selected row, or at the end without a selection; in an empty list
    // -1 makes the first one row 0. Each goes below the one before, which keeps their order.
    int below = m_List.FindPrevRow(controls::kRowSelected, -1);
    if (below < 0)
        below = m_List.GetRowCount() - 1;
    for (const orbisk::ProtocolSet& set : source) {
        ++below;
        m_List.InsertRow(below, "");
        m_Protocol.InsertSet(below, set);
        FillRow(below);
    }
    UpdateTotalTime();
    MarkModified();
    Changed();
}

// ---------------------------------------------------------------- the run

int StageModel::ProgressColumn(int phase, int axis) const
{
    switch (phase) {
    case orbisk::PhasePreload:
        return m_Axes + 6 + axis;
    case orbisk::PhaseStretch:
    case orbisk::PhaseHold:
    case orbisk::PhaseRecover:
    case orbisk::PhaseRest:
        // The phase number serves as the column offset, so this works only while stretch, hold,
        // recover and rest are 1 to 4 in FillRow's order. The axes share these columns, so only
        // axis 0 gives one. Preloads have a column per axis.
        return axis == 0 ? m_Axes + phase : -1;
    default:
        return -1;
    }
}

void StageModel::ShowProgress(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    // The text holds phase, cycle, set and repeat in this order. Reading stops at the first value
    // that is no number, and the rest stay 0.
    int64_t values[4] = {0, 0, 0, 0};
    for (int64_t& value : values)
        if (!(in >> value))
            break;
    const int64_t phase = values[0];
    const int64_t cycle = std::max<int64_t>(values[1], 0);
    const int64_t set = values[2];
    const int64_t repeat = std::max<int64_t>(values[3], 0);

    if (phase != m_ShownPhase || cycle != m_ShownCycle || set != m_ShownSet) {
        // The row shown before is made plain across all columns first, as its highlighted cells
        // depend on the earlier phase.
        if (m_ShownSet >= 0 && m_ShownSet < m_List.GetRowCount())
            m_List.SetCellBackColor(static_cast<int>(m_ShownSet), -1, kStagePlain);
        if (set >= 0 && set < m_List.GetRowCount()) {
            const int row = static_cast<int>(set);
            for (int axis = 0; axis < m_Axes; ++axis) {
                const int column = ProgressColumn(static_cast<int>(std::clamp<int64_t>(phase, -1, 99)), axis);
                if (column >= 0)
                    m_List.SetCellBackColor(row, column, kStageHighlight);
            }
            m_List.SetCellBackColor(row, 0, kStageHighlight);
            // Cycles count from 0, so cycle 2 of 5 repetitions shows "3 of 5". ClearProgress puts
            // the plain number back.
            m_List.SetCellText(row, m_Axes + 5,
                               orbisk::FormatC("%lld of %d", static_cast<long long>(cycle + 1),
                                               m_Protocol.GetRepetitions(row)));
        }
    }
    if (repeat != m_ShownRepeat)
        m_Controls.repeatsText =
            orbisk::FormatC("%lld of %u", static_cast<long long>(m_ShownRepeat + 1), m_Protocol.m_RepeatAll);
    // Each new cycle sets the time afresh from the protocol, which corrects any drift of the
    // countdown. The interval has to stay one second, since OnTimer takes one off per tick.
    if (cycle != m_ShownCycle) {
        StopProgressTimer();
        // Past the last pass nothing is left; the protocol never counts on a pass it does not have.
        const unsigned pass = static_cast<unsigned>(std::min<int64_t>(repeat, m_Protocol.m_RepeatAll));
        const double remaining = m_Protocol.GetRemainingTestTime(
            static_cast<int>(std::clamp<int64_t>(set, -1, m_Protocol.GetSetCount())),
            static_cast<int>(std::min<int64_t>(cycle, INT32_MAX)), pass);
        m_SecondsShown = std::isfinite(remaining) ? static_cast<int64_t>(std::min(remaining, 1e15)) : 0;
        ShowTime();
        m_Timer.Start(1000);
    }
    // Stored last, because the tests above compare the report with the step shown before.
    m_ShownPhase = phase;
    m_ShownCycle = cycle;
    m_ShownSet = set;
    m_ShownRepeat = repeat;
    Changed();
}

void StageModel::OnTimer()
{
    // At zero the timer stops and the display stays there until ShowProgress reports another
    // cycle.
    if (--m_SecondsShown <= 0) {
        StopProgressTimer();
        m_SecondsShown = 0;
    }
    ShowTime();
    Changed();
}

void StageModel::StopProgressTimer()
{
    if (m_Timer.IsActive())
        m_Timer.Stop();
}

void StageModel::SetRunState(bool running)
{
    // Has to be set before CanEditSets is asked below, which reads it.
    m_Running = running;
    m_List.SetRowsState(0, controls::kRowNotSelected | controls::kRowNotChecked | controls::kRowNotFocused);
    m_Controls.editingEnabled = !running;
    m_Controls.repeatsReadOnly = running;
    m_Controls.editSetEnabled = CanEditSets();
    m_Controls.timeLabel = kTimeRemainingLabel;
    // Comes after the label is set, because ClearProgress changes it back to the one for the total
    // time.
    if (!running)
        ClearProgress();
    Changed();
}

void StageModel::ClearProgress()
{
    // An ended run shows no set, cycle or time of its own any more: the
    // sequence reads as it is edited, with its total time.
    StopProgressTimer();
    for (int row = 0; row < m_List.GetRowCount(); ++row) {
        m_List.SetCellBackColor(row, -1, kStagePlain);
        // Refilling the row replaces the "3 of 5" text that ShowProgress wrote into the
        // repetitions column.
        FillRow(row);
    }
    // No report of a valid step has these values, so the first one of the next run counts as new
    // and gets drawn.
    m_ShownPhase = -1;
    m_ShownCycle = -1;
    m_ShownSet = -1;
    m_ShownRepeat = 0;
    m_Controls.repeatsText = orbisk::FormatC("%u", m_Protocol.m_RepeatAll);
    m_Controls.timeLabel = kTotalTimeLabel;
    UpdateTotalTime();
}

void StageModel::ShowRepeatsForController()
{
    // Without a controller the generation is unknown, so the field stays as it is.
    if (Controller() == nullptr)
        return;
    m_Controls.repeatsVisible = IsSecondGeneration();
    Changed();
}

void StageModel::ReloadSets()
{
    m_Protocol = m_Collection.m_Protocol;
    // Rows are removed or added at the end until there is one per set; refilling them all then
    // makes each row show the set of its own index.
    while (m_List.GetRowCount() > m_Protocol.GetSetCount())
        m_List.DeleteRow(m_List.GetRowCount() - 1, false);
    while (m_List.GetRowCount() < m_Protocol.GetSetCount())
        m_List.InsertRow(m_List.GetRowCount(), "");
    for (int row = 0; row < m_Protocol.GetSetCount(); ++row)
        FillRow(row);
    // During a run these two fields show the pass and the time left, which a reload must not
    // overwrite.
    if (!m_Running) {
        m_Controls.repeatsText = orbisk::FormatC("%u", m_Protocol.m_RepeatAll);
        UpdateTotalTime();
    }
    Changed();
}

void StageModel::RefreshSignConvention()
{
    const orbisk::vtController* controller = Controller();
    if (controller == nullptr)
        return;
    m_Controls.primarySign = controller->GetSignConventionText(0);
    m_Controls.rotateSign = controller->GetSignConventionText(1);
    m_Controls.primaryHeading = controller->GetSignConventionHeading(0);
    m_Controls.rotateHeading = controller->GetSignConventionHeading(1);
    Changed();
}

void StageModel::RefreshStiffnessCheck()
{
    m_Controls.stiffnessChecked = m_Collection.m_Parameters.m_SystemCompensation != 0;
    Changed();
}

void StageModel::RefreshSetPoint()
{
    const orbisk::vtController* controller = Controller();
    if (controller == nullptr)
        return;
    // Rounds to a tenth with halves going up before printing: 36.96 gives 369.6 + 0.5 = 370.1, cut
    // to 370, and shows "37.0".
    m_Controls.setPointText =
        orbisk::FormatC("%.1f", std::floor(10 * controller->m_TemperatureSetPoint + 0.5) / 10);
    Changed();
}

} // namespace brascot
