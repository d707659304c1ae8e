/*
 * Holds the state behind the editor of one protocol set for one to three axes. The constructor
 * copies the set and turns its stored codes into lists and positions, and the change handlers
 * refill the lists that depend on an axis's mode. Ok turns the positions back into codes, checks
 * them and hands the copy to the caller only when nothing stands in the way. A position of -1
 * means that nothing is chosen, and an enabled axis may not keep one.
 */
#include "brascot/core/set_edit_model.h"

#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace brascot {
namespace {

using orbisk::ControllerAxis;

constexpr int32_t kPressureRegulatorKind = 5;
constexpr std::array<char, 3> kLetters{'X', 'Y', 'Z'};

// The casts keep tolower defined for characters whose char value is negative.
bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), SameLetter);
}

// The position of the first entry the predicate takes; -1 when none does.
template <typename Predicate> int FindEntry(const std::vector<std::string>& list, Predicate take)
{
    const auto found = std::find_if(list.begin(), list.end(), take);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// An axis number outside the list gets a shared, default-constructed record, so callers need no
// range check. It is static because a reference to it is returned.
const ControllerAxis& AxisRecord(const std::vector<ControllerAxis>& axes, int axis)
{
    static const ControllerAxis none;
    return axis >= 0 && static_cast<size_t>(axis) < axes.size() ? axes[static_cast<size_t>(axis)] : none;
}

} // namespace

// The axis count is forced into 1 to 3, so 0 edits one axis and 5 edits three; this keeps every
// index inside the three-entry arrays. Edits go to the copy m_Set, which is what makes it possible
// to leave the editor without changing the caller's set.
SetEditModel::SetEditModel(int axisCount, orbisk::ProtocolSet& set, const Machine& machine,
                           orbisk::UiService& ui)
    : CSetParamEditBase(*machine.axes, *machine.controller, machine.camera, machine.sizes, ui,
                        machine.openHardwareSettings),
      m_AxisCount(std::clamp(axisCount, 1, 3)), m_Caller(set), m_Set(set), m_HasDataLink(machine.hasDataLink)
{
    for (int axis = 0; axis < m_AxisCount; ++axis)
        InitialiseAxis(axis);
    // One axis of this source kind, whichever it is, is enough to switch off the preload of the
    // third axis.
    if (m_AxisCount == 3 && std::any_of(Axes().begin(), Axes().end(), [](const ControllerAxis& axis) {
            return axis.sourceKind == kPressureRegulatorKind;
        }))
        m_Axes[2].preloadEnabled = false;

    const ControllerLimits limits = ControllerLimits::Of(Controller());
    m_ImageFrequencies = FillImageFrequencyList(limits, CameraFrameRate());
    m_DataFrequencies =
        FillDataFrequencyList(limits, Controller().GetDeviceType(), Controller().GetSampleRate());
    ReadTiming(m_Set);
}

void SetEditModel::InitialiseAxis(int axis)
{
    const auto a = static_cast<size_t>(axis);
    SetEditAxis& fields = m_Axes[a];
    const ControllerAxis& record = AxisRecord(Axes(), axis);
    fields.caption = record.name + " Axis";
    fields.modes = FillModeList(ControllerLimits::Of(Controller()), record);
    // A mode stored as "Force" finds "Force From Image" where the axis has only that.
    const std::string storedMode = ModeText(m_Set.mode[a]);
    // The first entry that begins with the stored text wins, whatever its letter case. Without a
    // match the position is -1, and Ok asks for a mode if the axis is enabled.
    fields.mode = FindEntry(fields.modes, [&storedMode](const std::string& entry) {
        return StartsWithIgnoringCase(entry, storedMode);
    });
    // The function's position is looked up by its text further down, so the one handed to the list
    // filler here is thrown away.
    int ignored = 0;
    fields.functions = FillFunctionList(m_Set.mode[a], ignored);
    fields.units = FillUnitsList(m_Set.mode[a], record);
    fields.preloadLabel = PreloadLabelForAxis(record, fields.preloadFactor);
    // The field shows the stored preload divided by the factor, and Ok multiplies by it again.
    // With a factor of 1000, a stored 500 would show as 0.5 and be saved as 500.
    fields.preload = static_cast<float>(m_Set.preloadMagnitude[a] / fields.preloadFactor);
    fields.preloadType = m_Set.preloadType[a];
    fields.magnitude = static_cast<float>(m_Set.magnitude[a]);
    fields.unit = FindText(fields.units, UnitsText(m_Set.units[a]));
    fields.function = FindText(fields.functions, FunctionText(m_Set.function[a]));
    // A further axis that the controller cannot drive in any mode edits nothing.
    if (axis > 0 && record.channelMask == 0) {
        fields.enabled = false;
        fields.magnitude = 0.0f;
        fields.preload = 0.0f;
        fields.preloadType = orbisk::PreloadNone;
    }
}

// Takes pointers into the request's controller, not copies, so the controller must not be null and
// has to outlive the use of the result. A null collection is allowed and means that there is no
// data link.
SetEditModel::Machine SetEditModel::MachineOf(const SetEditorRequest& request)
{
    Machine machine;
    machine.axes = &request.controller->m_Axes;
    machine.controller = request.controller;
    machine.camera = request.camera;
    machine.sizes = {request.sizeXUm, request.sizeYUm, request.sizeZUm};
    machine.hasDataLink =
        request.collection != nullptr &&
        request.collection->FindDevice(orbisk::kDeviceLabviewDevice, false) != orbisk::kNotPresentId;
    machine.openHardwareSettings = request.openHardwareSettings;
    return machine;
}

// Every kind other than the two named counts as a single axis.
int SetEditModel::AxisCountOf(SetEditorKind kind)
{
    return kind == SetEditorKind::ThreeAxis ? 3 : kind == SetEditorKind::TwoAxis ? 2 : 1;
}

bool SetEditModel::SameAsXVisible() const
{
    return m_AxisCount == 2 && orbisk::vtController::IsPryllox();
}

int32_t SetEditModel::SelectedMode(int axis) const
{
    const SetEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    return ParseMode(Selected(fields.modes, fields.mode));
}

// Rebuilds the two lists that depend on the mode. The function's position is handed to the filler,
// but the unit's is not, so each caller has to fit the unit to the new list afterwards.
void SetEditModel::RefillForMode(int axis, int32_t mode)
{
    SetEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    fields.functions = FillFunctionList(mode, fields.function);
    fields.units = FillUnitsList(mode, AxisRecord(Axes(), axis));
}

void SetEditModel::OnModeChanged(int axis)
{
    if (axis < 0 || axis >= m_AxisCount)
        return;
    SetEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    // The unit is carried over by its position, not its text, and is fitted to the new list once
    // that has been filled.
    const int unit = fields.unit;
    RefillForMode(axis, SelectedMode(axis));
    fields.unit = PositionIn(fields.units, unit);
}

void SetEditModel::OnSameAsX()
{
    if (m_AxisCount != 2)
        return;
    const SetEditAxis& x = m_Axes[0];
    SetEditAxis& y = m_Axes[1];
    y.mode = PositionIn(y.modes, x.mode);
    // The lists must be refilled before the function and the unit are placed below, because both
    // positions are looked up in the new lists.
    RefillForMode(1, SelectedMode(0));
    y.preloadType = x.preloadType;
    y.function = PositionIn(y.functions, x.function);
    y.magnitude = x.magnitude;
    y.preload = x.preload;
    y.unit = PositionIn(y.units, x.unit);
}

// Reports just the first gap, going axis by axis through mode, function and units, and then the
// frequencies. With no function chosen on the second axis the caption is "Y Control Function".
// Disabled axes are passed over, since the operator cannot fill them in.
bool SetEditModel::FindMissingChoice(std::string& caption) const
{
    for (int axis = 0; axis < m_AxisCount; ++axis) {
        const SetEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
        if (!fields.enabled)
            continue;
        const char letter = kLetters[static_cast<size_t>(axis)];
        const std::pair<int, const char*> lists[] = {
            {fields.mode, "Control Mode"}, {fields.function, "Control Function"}, {fields.unit, "Units"}};
        for (const auto& [position, name] : lists)
            if (position < 0) {
                caption = orbisk::FormatC("%c %s", letter, name);
                return true;
            }
    }
    return FindMissingFrequency(caption);
}

// An empty result means that the run can take the set; otherwise it is the message for the first
// value out of range.
std::string SetEditModel::BeyondTheRun() const
{
    using Run = orbisk::CollectVeltraneBiaxial;
    if (m_Repetitions < 1 || m_Repetitions > Run::kMaxRepetitions)
        return "Repetitions: " + orbisk::FormatInt(m_Repetitions) + " is outside 1 to " +
               orbisk::FormatInt(Run::kMaxRepetitions) + ", the repetitions a set runs.";
    const std::pair<const char*, float> durations[] = {{"Stretch Duration", m_Stretch},
                                                       {"Hold Time", m_Hold},
                                                       {"Recovery Duration", m_Recovery},
                                                       {"Rest Time", m_Rest}};
    for (const auto& [field, seconds] : durations) {
        // Written as a negated range test so that a NaN, for which every comparison is false, is
        // refused too.
        if (!(seconds >= 0 && seconds <= Run::kMaxPhaseSeconds))
            return std::string(field) + ": " + orbisk::FormatGeneral(seconds) + " s is outside 0 to " +
                   orbisk::FormatGeneral(Run::kMaxPhaseSeconds) + " s, the time a phase lasts.";
    }
    return {};
}

// Works in three stages. Missing choices, texts that cannot be stored and values beyond the run
// are refused at once, one message each. The remaining checks add their lines to one text, so the
// operator sees all those errors together. Only then are the values stored. A refusal leaves the
// caller's set as it was, although m_Set may already hold the new preloads; the next attempt
// overwrites them from the fields.
bool SetEditModel::Ok()
{
    const auto refuse = [this](const std::string& message) {
        Ui().MessageBox(message, "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        return false;
    };
    std::string missing;
    if (FindMissingChoice(missing))
        return refuse("Please choose a value for " + missing + ".");
    // Texts the test file could not store.
    if (!orbisk::MultiSetProtocol::IsValidSetName(m_Name))
        return refuse("Please enter a name without tabs or line breaks.");
    if (HasSendGroup() && !orbisk::MultiSetProtocol::IsValidSendComText(m_SendComText))
        return refuse("Please enter the text to send as one word of at most 79 characters.");
    // What a run cannot take is told here, not at Execute.
    if (const std::string beyond = BeyondTheRun(); !beyond.empty())
        return refuse(beyond);
    orbisk::vtController& controller = Controller();
    std::string text;
    bool error = false;
    const double minimum = MinNonZeroDuration();
    // A phase that is switched off is not held to the minimum.
    if (!m_DoNotStretch && m_Stretch < minimum) {
        text += orbisk::FormatC("Error:  Minimum non-zero Stretch duration = %.2f S\n", minimum);
        error = true;
    }
    if (!m_DoNotRecover && m_Recovery < minimum) {
        text += orbisk::FormatC("Error:  Minimum non-zero Recovery duration = %.2f S\n", minimum);
        error = true;
    }
    const int32_t image = ChosenImageFrequency();
    const int32_t data = ChosenDataFrequency();
    // Both choices are converted to Hz before they are compared. Equal rates pass: images at 5 Hz
    // go with data at 5 Hz.
    if (ImageFrequencyHz(image) > DataFrequencyHz(data)) {
        text += "Error:  Image Output Frequency Must not exceed Data Output Frequency\n";
        error = true;
    }

    const auto axes = static_cast<size_t>(m_AxisCount);
    std::array<int32_t, 3> modes{};
    std::array<int32_t, 3> functions{};
    std::array<int32_t, 3> units{};
    for (size_t a = 0; a < axes; ++a) {
        const SetEditAxis& fields = m_Axes[a];
        // A disabled axis left without a choice keeps what the set had.
        modes[a] = fields.mode < 0 ? m_Set.mode[a] : ParseMode(Selected(fields.modes, fields.mode));
        functions[a] = fields.function < 0 ? m_Set.function[a]
                                           : ParseFunction(Selected(fields.functions, fields.function));
        units[a] = fields.unit < 0 ? m_Set.units[a] : ParseUnitsText(Selected(fields.units, fields.unit));
    }
    // The |= operator always calls the check, even after an earlier error, so each axis gets to
    // add its own lines to the text.
    for (size_t a = 0; a < axes; ++a)
        error |= CheckVelocity(static_cast<int>(a), modes[a], controller, functions[a],
                               SpecimenSize(static_cast<int>(a)), m_Axes[a].magnitude, kLetters[a], units[a],
                               m_DoNotStretch, m_DoNotRecover, m_Stretch, m_Recovery, text);
    // The preloads go into m_Set before the checks, because the capacity and strain checks below
    // read them from there in stored units.
    for (size_t a = 0; a < axes; ++a) {
        m_Set.preloadType[a] = m_Axes[a].preloadType;
        m_Set.preloadMagnitude[a] = static_cast<double>(m_Axes[a].preload) * m_Axes[a].preloadFactor;
    }
    // The capacity check gets the size of the preload without its sign.
    for (size_t a = 0; a < axes; ++a)
        error |=
            CheckPreloadCapacity(controller, std::fabs(m_Set.preloadMagnitude[a]), static_cast<int>(a), text);
    for (size_t a = 0; a < axes; ++a)
        error |= CheckPressureRegulator(AxisRecord(Axes(), static_cast<int>(a)), m_Axes[a].magnitude,
                                        controller, units[a], text);
    bool warning = false;
    // Stops at the first axis with a warning, so at most one axis is reported.
    for (size_t a = 0; a < axes && !warning; ++a)
        warning = CheckStrainFromImagePreload(modes[a], controller, m_Set.preloadType[a], static_cast<int>(a),
                                              text);

    // With m_NoErrors set, the collected errors, the camera question and the warning are all
    // passed over and the values are stored. The refusals at the top of the method still apply.
    if (!controller.m_NoErrors) {
        if (error) {
            Ui().MessageBox(text, "", orbisk::MB_OK);
            return false;
        }
        // An answer of 1 ends the attempt with nothing handed to the caller.
        if (AskCameraRate(image) == 1)
            return false;
        // A warning is shown but does not stop the set from being stored. When there were errors,
        // its text has already appeared in their message.
        if (warning)
            Ui().MessageBox(text, "", orbisk::MB_OK);
    }

    for (size_t a = 0; a < axes; ++a) {
        m_Set.mode[a] = modes[a];
        m_Set.function[a] = functions[a];
        m_Set.units[a] = units[a];
        m_Set.magnitude[a] = m_Axes[a].magnitude;
    }
    WriteTiming(m_Set);
    // Without a send group the set keeps the send settings it came with.
    if (HasSendGroup()) {
        m_Set.sendCom = m_SendCom;
        m_Set.sendComText = m_SendComText;
    }
    // The one place where the caller's set changes, so it gets either the complete edit or
    // nothing.
    m_Caller = m_Set;
    return true;
}

} // namespace brascot
