/*
 * Implements what the motion controllers share above their own protocols: the handover of requests
 * between threads, the axis table with its units and signs, and the checks on the link's
 * identification. Posts and holds take m_PostMutex and ask PostAllowed before they store the
 * command word. The executing side takes a snapshot with GetRequest, clears what it ran with
 * ClearJogRequest or ClearCommandWord, and lifts a stop's protection with AcknowledgeJog. Device
 * work goes through the virtual operations, such as GetPositions and QueryIdentificationLine.
 */
#include "devices/vt_controller.h"

#include "devices/axis_info_log.h"
#include "devices/axis_labels.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/reply_text.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace orbisk {

namespace {

// Guards the arrays of kMaxAxes entries. The axis table has a length of its own, which is checked
// with GetAxisCount instead.
bool AxisIndexOk(int index)
{
    return index >= 0 && index < vtController::kMaxAxes;
}

constexpr int kMachineByteTimeoutMs = 20000;
std::atomic<int> defaultByteTimeoutMs{kMachineByteTimeoutMs};

} // namespace

void vtController::SetDefaultByteTimeoutMs(int ms)
{
    defaultByteTimeoutMs = ms > 0 ? ms : kMachineByteTimeoutMs;
}

vtController::vtController() : m_ByteTimeoutMs(defaultByteTimeoutMs.load())
{
    ClearJogState();
}

std::vector<double> vtController::ReadAxisPositions()
{
    int32_t first = 0;
    int32_t second = 0;
    GetPositions(first, second);
    // Holds two entries whatever the axis table says; a double represents every int32_t exactly.
    return {static_cast<double>(first), static_cast<double>(second)};
}

int vtController::ReportPositions()
{
    int32_t first = 0;
    int32_t second = 0;
    const int result = GetPositions(first, second);
    if (result != 0) {
        return result;
    }
    // The positions are read even without a callback, so the caller still learns of a failed read.
    // The last reported pair changes only when it was really sent.
    if (m_UiCallback != nullptr) {
        Report(kUiPositionAxis0, FormatInt(first));
        Report(kUiPositionAxis1, FormatInt(second));
        m_LastReportedPositions = {first, second};
    }
    return 0;
}

bool vtController::IsNonStepperAxis(int) const
{
    return true;
}

// Applies three gates in order: a waiting test start, an unexecuted jog stop, then a hold. The
// caller must hold m_PostMutex until it has stored the word, or another post could slip in between
// the check and the store.
bool vtController::PostAllowed(int32_t code, bool jogStop) const
{
    const int32_t current = m_CommandWord.load(std::memory_order_acquire);
    // A waiting test start gives way to nothing but itself; even a jog stop is refused here.
    if (current == kCommandStartTest && code != kCommandStartTest) {
        return false;
    }
    // Only another stop with the same code may follow an unexecuted one. A stop with a different
    // code would replace the word and the first motor's stop would be lost.
    if (m_UnexecutedJogStop.load(std::memory_order_acquire) != 0 && !(jogStop && code == current)) {
        return false;
    }
    // While held, jog stops and the hold code itself get through; a test start does not.
    if (m_HoldCount.load() > 0 && !jogStop && code != kCommandHold) {
        return false;
    }
    return true;
}

void vtController::AcquireHold()
{
    std::lock_guard lock(m_PostMutex);
    // The count goes up even when the post is then refused, so other posts are held off at once
    // and RepostHold can store the code later. A second holder posts nothing.
    if (m_HoldCount.fetch_add(1) == 0 && PostAllowed(kCommandHold, false)) {
        m_CommandWord.store(kCommandHold, std::memory_order_release);
    }
}

void vtController::ReleaseHold()
{
    std::lock_guard lock(m_PostMutex);
    // A release without a holder must not take the count below zero. fetch_sub returns the count
    // before the subtraction, so 1 marks the last holder; with two holders the first release gets
    // 2 and leaves the word alone.
    if (m_HoldCount.load() == 0 || m_HoldCount.fetch_sub(1) != 1) {
        return;
    }
    int32_t expected = kCommandHold;
    // Fails on purpose when the word holds something else, such as a jog stop that came in during
    // the hold, and so leaves that request in place.
    m_CommandWord.compare_exchange_strong(expected, kCommandNone, std::memory_order_acq_rel);
}

bool vtController::RepostHold()
{
    // The count is tested and the word stored under one lock. Otherwise the last release could
    // come in between and leave a hold code that nobody holds.
    std::lock_guard lock(m_PostMutex);
    if (m_HoldCount.load() == 0 || !PostAllowed(kCommandHold, false)) {
        return false;
    }
    m_CommandWord.store(kCommandHold, std::memory_order_release);
    return true;
}

bool vtController::PostRequest(int32_t code)
{
    std::lock_guard lock(m_PostMutex);
    // Posts as a non-stop, so any unexecuted jog stop blocks this path, even for the same code.
    if (!PostAllowed(code, false)) {
        return false;
    }
    m_CommandWord.store(code, std::memory_order_release);
    return true;
}

bool vtController::PostJogRequest(int32_t code, int32_t speed, uint8_t direction, uint8_t pair)
{
    if (code < kCommandJog4 || code > kCommandJog7) {
        return false;
    }
    // The selector 0 is a filler: PostJog stores it only for kCommandJogAxis.
    return PostJog(code, 0, speed, direction, pair);
}

bool vtController::PostAxisJogRequest(int32_t axisSelector, int32_t speed, uint8_t direction, uint8_t pair)
{
    return PostJog(kCommandJogAxis, axisSelector, speed, direction, pair);
}

// Stores the jog fields first, then the generation and the stop marker, and the command word last,
// so that a reader who sees the code also finds the fields that belong to it. Speed 0 makes the
// post a stop.
bool vtController::PostJog(int32_t code, int32_t axisSelector, int32_t speed, uint8_t direction, uint8_t pair)
{
    std::lock_guard lock(m_PostMutex);
    if (!PostAllowed(code, speed == 0)) {
        return false;
    }
    if (code == kCommandJogAxis) {
        // PostAllowed compares only codes, and both axes share this one: with a stop for selector
        // 0 unexecuted, a stop for selector 1 gets as far as this test.
        if (m_UnexecutedJogStop.load() != 0 && m_JogAxisSelector.load() != axisSelector) {
            return false; // would turn the other axis' pending stop into this one
        }
        m_JogAxisSelector.store(axisSelector, std::memory_order_relaxed);
    }
    m_JogSpeed.store(speed, std::memory_order_relaxed);
    m_JogDirection.store(direction, std::memory_order_relaxed);
    m_JogPair.store(pair, std::memory_order_relaxed);
    // fetch_add returns the old value, hence the + 1: after generation 7 this post becomes 8.
    const uint32_t generation = m_JogGeneration.fetch_add(1, std::memory_order_acq_rel) + 1;
    // A repeated stop moves the marker to its own generation, so acknowledging the earlier stop
    // does not release the later one. A moving jog gets here only with no stop outstanding, so its
    // 0 wipes nothing.
    m_UnexecutedJogStop.store(speed == 0 ? generation : 0, std::memory_order_release);
    m_CommandWord.store(code, std::memory_order_release);
    return true;
}

ControllerRequest vtController::GetRequest() const
{
    // Without the lock the copy could pair the speed of one jog with the direction or generation
    // of the next.
    std::lock_guard lock(m_PostMutex);
    ControllerRequest request;
    request.code = m_CommandWord.load(std::memory_order_acquire);
    request.jogSpeed = m_JogSpeed.load(std::memory_order_relaxed);
    request.jogDirection = m_JogDirection.load(std::memory_order_relaxed);
    request.jogPair = m_JogPair.load(std::memory_order_relaxed);
    request.jogAxisSelector = m_JogAxisSelector.load(std::memory_order_relaxed);
    request.jogGeneration = m_JogGeneration.load(std::memory_order_relaxed);
    return request;
}

bool vtController::ClearJogRequest(const ControllerRequest& executed)
{
    std::lock_guard lock(m_PostMutex);
    // The code alone cannot tell two jogs of a motor apart. If generation 7 was run and a stop
    // with the same code was posted as 8, the word still matches but the generation does not, and
    // the stop stays.
    if (m_JogGeneration.load(std::memory_order_relaxed) != executed.jogGeneration) {
        return false;
    }
    return ClearCommandWord(executed.code);
}

// Takes no lock, so ClearJogRequest can call it with the mutex held. The compare-and-exchange
// alone keeps a newer, different code from being cleared.
bool vtController::ClearCommandWord(int32_t executed)
{
    int32_t expected = executed;
    return m_CommandWord.compare_exchange_strong(expected, kCommandNone, std::memory_order_acq_rel);
}

void vtController::AcknowledgeJog(uint32_t generation)
{
    uint32_t expected = generation;
    // Clears the marker only for the generation that ran: acknowledging 8 while 9 is outstanding
    // changes nothing, and PostAllowed goes on protecting the newer stop.
    m_UnexecutedJogStop.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

// A waiting test start counts as a stop too, since the posting rules protect both in the same way.
bool vtController::HasPendingStop() const
{
    return GetCommandWord() == kCommandStartTest || m_UnexecutedJogStop.load(std::memory_order_acquire) != 0;
}

void vtController::BuildDefaultAxisTable(int tableKind)
{
    m_DefaultTable = true;
    // Emptying the table first lets it be rebuilt for another kind without piling up axes.
    m_Axes.clear();
    const uint8_t both = kAxisPositionChannel | kAxisLoadChannel;
    const auto add = [this](const char* name, uint8_t index, uint8_t channels, uint16_t positionUnits,
                            uint16_t loadUnits) {
        ControllerAxis axis;
        axis.SetName(name);
        // In a default table the axis, motor and flag numbers are the same.
        axis.axisIndex = axis.motorIndex = axis.axisFlag = index;
        axis.channelMask = channels;
        axis.positionUnitMask = positionUnits;
        axis.loadUnitMask = loadUnits;
        m_Axes.push_back(axis);
    };
    // The masks hold one bit per unit, so an axis can offer several units at once.
    const uint16_t percentUm = AxisUnitBit(kUnitPercent) | AxisUnitBit(kUnitMicrometre);
    const uint16_t mN = AxisUnitBit(kUnitMillinewton);
    switch (tableKind) {
    case 2:
        // Millimetres and newtons make both display scales of this axis 1000; the axes of the
        // other kinds keep 1.
        add("Magnitude", 0, both, AxisUnitBit(kUnitPercent) | AxisUnitBit(kUnitMillimetre),
            AxisUnitBit(kUnitNewton));
        break;
    case 3:
        add("Stretch", 0, both, percentUm, mN);
        add("Twist", 1, both, AxisUnitBit(kUnitDegree), mN);
        // This axis has a load channel only, so its position mask is empty.
        add("Inflate", 2, kAxisLoadChannel, 0, AxisUnitBit(kUnitMmHg));
        break;
    default:
        add("X", 0, both, percentUm, mN);
        add("Y", 1, both, percentUm, mN);
        break;
    }
}

double vtController::GetAxisDirection(int index) const
{
    // An index out of range gives 1.0, which leaves a value multiplied by it unchanged.
    return AxisIndexOk(index) ? m_AxisDirections[index] : 1.0;
}

void vtController::SetAxisDirection(int index, double sign)
{
    // Only the sign: the value scales loads and positions sent to the machine,
    // and a file may hold anything. Zero and NaN keep the default direction.
    if (AxisIndexOk(index)) {
        m_AxisDirections[index] = sign < 0.0 ? -1.0 : 1.0;
    }
}

bool vtController::AxisDirectionsChanged() const
{
    return m_AxisDirections != m_AppliedAxisDirections;
}

void vtController::MarkSettingsSaved()
{
    // Both baselines move together, so AxisDirectionsChanged and PreloadSettingsChanged report no
    // change until the next edit.
    m_AppliedAxisDirections = m_AxisDirections;
    m_LoadedMotionSettings = m_MotionSettings;
}

double vtController::GetAxisPositionScale(int axis) const
{
    const bool mm =
        axis >= 0 && axis < GetAxisCount() && HasAxisUnit(m_Axes[axis].positionUnitMask, kUnitMillimetre);
    // A position of 25000 um divided by 1000 shows as 25 mm. An index outside the table gives 1.
    return mm ? 1000.0 : 1.0;
}

double vtController::GetAxisLoadScale(int axis) const
{
    const bool newton =
        axis >= 0 && axis < GetAxisCount() && HasAxisUnit(m_Axes[axis].loadUnitMask, kUnitNewton);
    return newton ? 1000.0 : 1.0;
}

std::string vtController::GetAxisLoadLabel(int axis) const
{
    return axis >= 0 && axis < GetAxisCount() ? AxisLoadLabel(m_Axes[axis]) : std::string();
}

std::string vtController::GetAxisPositionLabel(int axis) const
{
    return axis >= 0 && axis < GetAxisCount() ? AxisPositionLabel(m_Axes[axis]) : std::string();
}

std::string vtController::GetSignConventionText(int axis) const
{
    return SignConventionText(m_Axes, axis, GetAxisDirection(axis), m_DeviceType == kDeviceVtGen2);
}

std::string vtController::GetSignConventionHeading(int axis) const
{
    return SignConventionHeading(m_Axes, axis);
}

bool vtController::WriteAxisInfoLog(const std::filesystem::path& path) const
{
    // The qualified name is needed because the member of the same name hides the free function.
    return orbisk::WriteAxisInfoLog(path, m_Axes);
}

bool vtController::ReadAxisInfoLog(const std::filesystem::path& path)
{
    return orbisk::ReadAxisInfoLog(path, m_Axes);
}

int vtController::GetSampleRate() const
{
    switch (m_SampleRateCode) {
    case 0:
        return 100;
    case 1:
        return 400;
    case 2:
        return 500;
    case 3:
        return 1000;
    // Any code outside 0 to 3 ends up here, negative ones included.
    default:
        return 2000;
    }
}

int vtController::GetLoadDecimals(int axis) const
{
    if (!AxisIndexOk(axis)) {
        return 1;
    }
    // A capacity of 500 gives 5 and so 3 decimals, 5000 gives 50 and 2 decimals, and 10000 gives
    // 100 and 1 decimal.
    const double newtons = m_LoadCells[axis].capacity / 100.0;
    if (newtons < 10.0) {
        return 3;
    }
    return newtons < 100.0 ? 2 : 1;
}

int vtController::CountPressureSensors() const
{
    if (m_DeviceType != kDeviceVtGen2) {
        return 0;
    }
    int count = 0;
    // Two bounds are needed: the axis table is a vector of any length, while the load cell records
    // stop at kMaxAxes.
    for (int axis = 0; axis < GetAxisCount() && axis < kMaxAxes; ++axis) {
        count += IsPressureSensorKind(m_LoadCells[axis].sensorKind) ? 1 : 0;
    }
    return count;
}

// Returns the lowest matching axis, or -1. Unlike CountPressureSensors it does not look at the
// device type.
int vtController::FindPressureSensor() const
{
    for (int axis = 0; axis < GetAxisCount() && axis < kMaxAxes; ++axis) {
        if (IsPressureSensorKind(m_LoadCells[axis].sensorKind)) {
            return axis;
        }
    }
    return -1;
}

double vtController::GetSystemStiffnessCompensation() const
{
    // Only the load cell of axis 0 is compared. Callers have to test the result with std::isnan,
    // because NaN compares unequal even to itself.
    return m_CompensationLoadCellSerial == m_LoadCells[0].serialNumber
               ? m_SystemStiffnessCompensation
               : std::numeric_limits<double>::quiet_NaN();
}

void vtController::ParseFirmwareRevision()
{
    // Set first, so the default stands when the third line or its REV mark is missing, or when the
    // number is refused.
    m_FirmwareRevision = 1300;
    if (m_IdentificationLines.size() < 3) {
        return;
    }
    const std::string& line = m_IdentificationLines[2];
    const auto at = line.find("REV");
    if (at == std::string::npos) {
        return;
    }
    // The offset cannot run past the end, since find has matched all three letters. Text such as
    // REV2.150 gives 2.15, stored as 2150.
    const double revision = LeadingDouble(std::string_view(line).substr(at + 3, 9));
    // Rounding matters because a decimal fraction times 1000 can land just below the whole number,
    // and truncation would then lose a thousandth.
    if (const std::optional<int32_t> thousandths =
            CheckedInteger<int32_t>(revision * 1000.0, Rounding::HalfAway))
        m_FirmwareRevision = *thousandths;
    else
        MessageLog::GetInstance()->Printf("Firmware revision %g refused; taken as %.3f\n", revision,
                                          m_FirmwareRevision / 1000.0);
}

bool vtController::IdentificationReadable()
{
    // Empty lines pass, and so does an empty list, for which all_of is true.
    const bool readable =
        std::all_of(m_IdentificationLines.begin(), m_IdentificationLines.end(),
                    [](const std::string& line) { return line.empty() || IsReadableText(line); });
    if (!readable)
        m_Serial.NoteFault(SerialFault::Garbled);
    return readable;
}

bool vtController::ConfirmLink()
{
    // A fault already noted settles the answer without another exchange.
    if (GetLinkFault() != SerialFault::None)
        return false;
    if (m_IdentificationLines.empty())
        return true;
    std::string line;
    const int result = QueryIdentificationLine(0, line);
    // Both conditions are needed: -1 on an open port is a failed exchange and goes on to be
    // reported.
    if (result == -1 && !m_Serial.IsOpen())
        return true; // no link to ask
    if (result == 0 && line == m_IdentificationLines[0])
        return true;
    MessageLog::GetInstance()->Printf("%s: asked again who it is, the controller answered otherwise; its "
                                      "replies cannot be read.\n",
                                      GetTypeName().c_str());
    // The exchange itself may have failed: its own fault comes first.
    if (result > 0)
        m_Serial.NoteLastFailure();
    m_Serial.NoteFault(SerialFault::Garbled);
    return false;
}

bool vtController::RepliesTooSlow(int64_t since, int exchanges)
{
    // The count is tested first, so no exchanges means no division. Ten exchanges in 6000 ms
    // average 600 and are too slow; an average of exactly 500 still passes.
    const bool slow = exchanges > 0 && (m_Serial.ReplyClockMs() - since) / exchanges > kSlowReplyMs;
    if (slow)
        m_Serial.NoteFault(SerialFault::Slow);
    return slow;
}

int vtController::SetSizeWindowAll(bool enable, int32_t lowerSize, int32_t upperSize)
{
    for (int motor : {kJogXMinus, kJogXPlus, kJogYMinus, kJogYPlus}) {
        SetSizeWindow(motor, enable, lowerSize, upperSize);
    }
    return 0;
}

// Resets the per-motor records only; a posted command word and its jog fields stay as they are.
void vtController::ClearJogState()
{
    m_MotorJogSpeed.fill(0);
    m_MotorJogging.fill(0);
    m_MotorJogDirection.fill(0);
}

// The code is process-wide and read anew at each call, so a change of it shows in all controllers
// at once.
bool vtController::IsPryllox()
{
    return ControllerSystemType.load() == kSystemPryllox;
}

bool vtController::IsTorvanel()
{
    return ControllerSystemType.load() == kSystemTorvanel;
}

bool vtController::IsAnyTorvanel()
{
    return IsTorvanel() || IsTorvanelPlus();
}

bool vtController::IsTorvanelPlus()
{
    return ControllerSystemType.load() == kSystemTorvanelPlus;
}

bool vtController::IsSylvaran()
{
    return ControllerSystemType.load() == kSystemSylvaran;
}

bool vtController::IsSystemType8()
{
    return ControllerSystemType.load() == kSystemType8;
}

bool vtController::IsSylvaranLoadCell() const
{
    // Subtype 0 selects this variant and 1 the spring one; with any other subtype both answer
    // false.
    return IsSylvaran() && ControllerSubType.load() == 0 && m_DeviceType == kDeviceVtGen2;
}

bool vtController::IsSylvaranSpring() const
{
    return IsSylvaran() && ControllerSubType.load() == 1 && m_DeviceType == kDeviceVtGen2;
}

} // namespace orbisk
