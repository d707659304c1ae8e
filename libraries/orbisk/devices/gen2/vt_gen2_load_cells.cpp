/*
 * Identifies the load cells, works out the scale that turns raw counts into loads, and keeps their
 * calibration and zero. InitializeLoadCells first collects the data from each cell's ROM, the
 * EEPROM block, the stored factors and the calibration list, then merges them into m_LoadCells and
 * ends each cell with ComputeScale. The conversions use that scale together with zeroOffset, which
 * the zeroing methods set. CheckLoadCellCalibration belongs after initialisation, since it acts on
 * the changed and constantsMissing flags set there.
 */
#include "devices/gen2/vt_gen2.h"

#include "devices/axis_unit_code.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <bit>
#include <cmath>

namespace orbisk {

namespace {

constexpr double kGravity = 9.80665;
constexpr double kAmplifierRatio = 0.3182;
// The default product of amplifier and calibration constants: with the default amplifier value of
// 5.0 the constant becomes 517.76 / 5 = 103.55.
constexpr double kDefaultConstantProduct = 517.7615336266499;
constexpr int kEepromAddress = 5376;
constexpr int kCalibrationAddress = 5472;

const char* SensorKindName(int kind)
{
    static const char* const kNames[] = {"Tension-Compress. LoadCell",
                                         "Tension-Compress. LoadCell",
                                         "Shear LoadCell",
                                         "Torsion Load Cell",
                                         "Pressure Sensor",
                                         "Temperature Sensor",
                                         "Shear LoadCell",
                                         "undefined"};
    return kind >= 0 && kind < 8 ? kNames[kind] : "undefined";
}

// Appends the value as a 32-bit float, lowest byte first: 1.0 is 0x3F800000 and becomes 00 00 80
// 3F.
void AppendFloat(std::vector<uint8_t>& bytes, double value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(value));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

} // namespace

double vtGen2::LoadFromRaw(int axis, double raw) const
{
    // The remainder keeps the index inside the array for any axis number, negative ones included.
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis) % kMaxAxes];
    return (raw - cell.zeroOffset) * cell.scale;
}

// The inverse of LoadFromRaw: with a zeroOffset of 100 and a scale of 2, a raw 150 is a load of
// 100, and a load of 100 is a raw 150 again.
double vtGen2::ForceToRaw(int axis, double load)
{
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis) % kMaxAxes];
    // Without a usable scale no load can be turned into counts: the zero
    // reading is the only value that moves nothing.
    if (cell.scale == 0.0 || !std::isfinite(cell.scale) || !std::isfinite(load))
        return cell.zeroOffset;
    return load / cell.scale + cell.zeroOffset;
}

double vtGen2::ForceFactorToLoadCellFactor(int axis, double x) const
{
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis) % kMaxAxes];
    return x / kGravity * kAmplifierRatio * cell.calibrationConstant * cell.amplifierA;
}

double vtGen2::LoadCellFactorToForceFactor(int axis, double x) const
{
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis) % kMaxAxes];
    const double constants = cell.calibrationConstant * cell.amplifierA;
    // Zero constants give 0 instead of a division by zero; ComputeScale then sees a divisor of 0
    // and marks the scale invalid.
    return constants != 0.0 ? x * kGravity / kAmplifierRatio / constants : 0.0;
}

// Has to run again after a change of capacity, gain, factor or constants. Non-zero constants
// cancel out, which leaves gain * capacity * 0.3182 / factor: 5000 with gain 1 and factor 2 gives
// 795.5. An invalid scale is stored as 0, with which LoadFromRaw gives 0 and ForceToRaw the zero
// reading.
void vtGen2::ComputeScale(int axis)
{
    LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis)];
    const double divisor = LoadCellFactorToForceFactor(axis, cell.calibrationFactor) *
                           cell.calibrationConstant * cell.amplifierA;
    const double scale = cell.gain * cell.capacity * kGravity / divisor;
    if (divisor == 0.0 || !std::isfinite(scale)) {
        cell.scale = 0.0;
        Log().Write(FormatC("Axis %d load cell scale invalid\n", axis));
        return;
    }
    cell.scale = scale;
}

int vtGen2::SetCalibrationFactor(int axis, double factor)
{
    if (axis < 0 || axis >= kMaxAxes || !IsValidLoadCellFactor(factor))
        return -1;
    LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis)];
    cell.calibrationFactor = factor;
    ComputeScale(axis);
    WriteLoadCellCalibration(axis, cell.serialNumber, factor);
    return 0;
}

// Item 0 of a channel is the serial number and item 1 the factor. The serial goes first, and the
// factor is not sent if that fails.
int vtGen2::WriteLoadCellCalibration(int channel, int32_t serial, double factor)
{
    if (!std::isfinite(factor))
        return -1;
    const int result = Send('F', FormatC("(%d,%d,%d)", channel, 0, serial));
    return result != 0 ? result : Send('F', FormatC("(%d,%d,%f)", channel, 1, factor));
}

// Returns -1 when the link fails, otherwise the programmed flag of the ROM; InitializeLoadCells
// accepts a cell only on exactly 1.
int vtGen2::ReadLoadCellSrom(int channel, Gen2LoadCellRom& rom)
{
    uint8_t reply[Gen2LoadCellRom::kReplySize];
    if (m_Link.QueryBinary(Gen2Command('T', FormatC("(%d)", 200 + channel)), reply, sizeof reply,
                           sizeof reply) != 0)
        return -1;
    rom = ParseGen2LoadCellRom(reply, sizeof reply);
    return rom.programmed;
}

int vtGen2::WriteLoadCellSrom(int channel, const Gen2LoadCellRom& rom)
{
    int32_t result = 0;
    const std::string frame =
        Gen2Command('m', FormatC("(%d,%d,%e,%e,%u,%e,%d,%e,%e)", channel, rom.serialNumber, rom.factoryFactor,
                                 rom.capacity, static_cast<unsigned>(rom.kind), rom.field20, rom.sign,
                                 rom.further1, rom.further2));
    return QueryInt(frame, result) == 0 ? result : -1;
}

// The caller's buffer must hold Gen2LoadCellEeprom::kSize bytes, and a shorter reply is not
// accepted as a block.
int vtGen2::ReadLoadCellEepromBlock(uint8_t* buffer)
{
    if (buffer == nullptr)
        return -1;
    return m_Link.QueryBinary(Gen2Command('Q', FormatC("(%d,%d)", kEepromAddress, 96)), buffer,
                              Gen2LoadCellEeprom::kSize, Gen2LoadCellEeprom::kSize) == 0
               ? 0
               : -1;
}

// Returns 1 with all four values, 0 when the channel is not marked valid, and -1 when the block
// cannot be read. On 0 only a and header are set; b and second keep what the caller had in them.
int vtGen2::ReadLoadCellEeprom(int channel, double& a, double& header, double& b, double& second)
{
    uint8_t block[Gen2LoadCellEeprom::kSize];
    if (ReadLoadCellEepromBlock(block) != 0)
        return -1;
    const Gen2LoadCellEeprom eeprom = ParseGen2LoadCellEeprom(block, sizeof block);
    a = eeprom.constantA;
    header = eeprom.headerValue;
    if (!eeprom.IsValid(static_cast<size_t>(channel)))
        return 0;
    b = eeprom.constantB[static_cast<size_t>(channel)];
    second = eeprom.secondValue[static_cast<size_t>(channel)];
    return 1;
}

// Each channel has its own pair of floats at 8 * channel and a marker byte at 64 + channel, so
// channel 2 uses offsets 16 and 66. The return of 1 says that the frames were handed to the link,
// not that the controller confirmed them.
int vtGen2::WriteLoadCellEeprom(int channel, double a, double header, double b, double second)
{
    if (channel < 0 || channel >= 8 || !std::isfinite(a) || !std::isfinite(header) || !std::isfinite(b) ||
        !std::isfinite(second))
        return -1;
    std::vector<uint8_t> data;
    AppendFloat(data, b);
    AppendFloat(data, second);
    std::vector<uint8_t> frame = Gen2MemoryWriteFrame(
        static_cast<uint16_t>(Gen2LoadCellEeprom::kAddress + 8 * channel), data.data(), 8);
    m_Link.SendRawBytes(frame.data(), frame.size());
    data.clear();
    AppendFloat(data, a);
    AppendFloat(data, header);
    // The pair at offset 72 does not depend on the channel, so writing one channel replaces a and
    // header for all of them.
    frame = Gen2MemoryWriteFrame(Gen2LoadCellEeprom::kAddress + 72, data.data(), 8);
    m_Link.SendRawBytes(frame.data(), frame.size());
    // The marker goes last, so a channel that was unmarked does not count as valid before its
    // constants have been sent.
    const uint8_t marker = Gen2LoadCellEeprom::kValidMarker;
    frame =
        Gen2MemoryWriteFrame(static_cast<uint16_t>(Gen2LoadCellEeprom::kAddress + 64 + channel), &marker, 1);
    m_Link.SendRawBytes(frame.data(), frame.size());
    return 1;
}

// Only the marker byte is overwritten. The constants stay in memory, but ReadLoadCellEeprom no
// longer hands out the channel's own pair.
int vtGen2::ClearLoadCellEeprom(int channel)
{
    const uint8_t cleared = 0;
    const std::vector<uint8_t> frame =
        Gen2MemoryWriteFrame(static_cast<uint16_t>(Gen2LoadCellEeprom::kAddress + 64 + channel), &cleared, 1);
    m_Link.SendRawBytes(frame.data(), frame.size());
    return 1;
}

int vtGen2::LoadCalibrationList()
{
    uint8_t reply[8 * kGen2CalibrationCount];
    // The 160 bytes asked for must match the reply size of 8 per entry, so a different entry count
    // needs both changed.
    const int result = m_Link.QueryBinary(Gen2Command('Q', FormatC("(%d,%d)", kCalibrationAddress, 160)),
                                          reply, sizeof reply, sizeof reply);
    if (result == 0)
        m_Calibrations = ParseGen2CalibrationList(reply, sizeof reply);
    return result;
}

// Writes each entry as a serial number and, 4 bytes on, its factor: entry 3 goes to 5496 and 5500.
// It stops at the first error, with the entries before that one already written.
int vtGen2::SaveLoadCellCalibrations()
{
    for (size_t i = 0; i < kGen2CalibrationCount; ++i) {
        const int at = kCalibrationAddress + 8 * static_cast<int>(i);
        int result = Send('P', FormatC("(%d,%d)", at, m_Calibrations[i].serialNumber));
        if (result == 0)
            result = Send('L', FormatC("(%d,%f)", at + 4, static_cast<double>(m_Calibrations[i].factor)));
        if (result != 0)
            return result;
    }
    return 0;
}

void vtGen2::PushLoadCellCalibration(int32_t serial, double factor)
{
    // Runs from the end so that each entry is copied before it is overwritten. The oldest entry
    // drops out, and nothing reaches the controller until SaveLoadCellCalibrations.
    for (size_t i = kGen2CalibrationCount - 1; i > 0; --i)
        m_Calibrations[i] = m_Calibrations[i - 1];
    m_Calibrations[0] = {serial, static_cast<float>(factor)};
}

void vtGen2::SetLoadCellCalibration(int index, int32_t serial, double factor)
{
    if (index >= 0 && static_cast<size_t>(index) < kGen2CalibrationCount)
        m_Calibrations[static_cast<size_t>(index)] = {serial, static_cast<float>(factor)};
}

// Searches from the front, where PushLoadCellCalibration puts the newest entry, so the latest of
// several for one cell wins. 255 means not found.
int vtGen2::FindLoadCellCalibration(int32_t serial) const
{
    for (size_t i = 0; i < kGen2CalibrationCount; ++i) {
        if (m_Calibrations[i].serialNumber == serial)
            return static_cast<int>(i);
    }
    return 255;
}

std::string vtGen2::GetLoadCellLabel(int axis) const
{
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis) % kMaxAxes];
    // An axis out of range gets an empty mask, matches no unit and ends at the newton label.
    const uint16_t mask =
        axis >= 0 && axis < GetAxisCount() ? m_Axes[static_cast<size_t>(axis)].loadUnitMask : 0;
    const double hundredths = cell.capacity / 100.0;
    const double tenfold = cell.capacity * 10.0;
    const int serial = cell.serialNumber;
    // The first unit in this order wins if the mask has several. A capacity of 5000 reads 50.0N
    // here and 50000mN in the next case, as the stored number is in hundredths of a newton.
    if (HasAxisUnit(mask, kUnitNewton))
        return FormatC("%.1fN, Ser.No.% d", hundredths, serial);
    if (HasAxisUnit(mask, kUnitMillinewton))
        return FormatC("%.0fmN, Ser.No.% d", tenfold, serial);
    if (HasAxisUnit(mask, kUnitMmHg))
        return FormatC("%.0fmmHg, Ser.No.% d", hundredths, serial);
    if (HasAxisUnit(mask, kUnitPsi))
        return FormatC("%.0fpsi, Ser.No.% d", hundredths, serial);
    if (HasAxisUnit(mask, kUnitKiloPascal))
        return FormatC("%.0fkPa, Ser.No.% d", hundredths, serial);
    if (HasAxisUnit(mask, kUnitNewtonMillimetre))
        return FormatC("%.0fNmm, Ser.No.% d", tenfold, serial);
    if (HasAxisUnit(mask, kUnitNewtonMetre))
        return FormatC("%.0fNm, Ser.No.% d", hundredths, serial);
    return FormatC("%.1fN, Ser.No.% d", hundredths, serial);
}

// Fills one record per present sensor and stops with an error code at the first cell that is
// missing or not supported, leaving later sensors untouched. The order within a sensor matters:
// ROM values first, then the constants, the range value and the factor, and the scale last because
// it uses most of them.
int vtGen2::InitializeLoadCells()
{
    std::array<Gen2LoadCellRom, kMaxAxes> roms{};
    std::array<bool, kMaxAxes> detected{};
    std::array<int32_t, kMaxAxes> storedSerial{};
    std::array<double, kMaxAxes> storedFactor{};
    for (int channel = 0; channel < kMaxAxes; ++channel) {
        const auto k = static_cast<size_t>(channel);
        detected[k] = ReadLoadCellSrom(channel, roms[k]) == 1;
        QueryBinaryInt(Gen2Command('E', FormatC("(%d,%d)", channel, 0)), storedSerial[k]);
        QueryBinaryReal(Gen2Command('E', FormatC("(%d,%d)", channel, 1)), storedFactor[k]);
    }
    uint8_t block[Gen2LoadCellEeprom::kSize] = {};
    if (ReadLoadCellEepromBlock(block) == 0)
        m_Eeprom = ParseGen2LoadCellEeprom(block, sizeof block);
    LoadCalibrationList();

    for (int sensor = 1; sensor <= kMaxAxes; ++sensor) {
        const int channel = sensor - 1;
        const auto k = static_cast<size_t>(channel);
        LoadCellRecord& cell = m_LoadCells[k];
        // Configuration items 40 and up, one per sensor, say whether a sensor is fitted; a failed
        // read counts as not fitted.
        cell.present = GetConfigValue(39 + sensor) != 0 ? 1 : 0;
        if (cell.present == 0)
            continue;
        Log().Write(FormatC("Initializing load sensor %d\n", sensor));
        // A sensor read wrong over a link that garbles is no missing sensor:
        // the connect then ends for the link.
        if (!ConfirmLink())
            return kLoadCellNotDetected;
        if (!detected[k]) {
            Log().Write("     ERROR: load cell not detected.\n");
            cell.detected = 0;
            // With errors ignored the record is marked undetected and its other fields keep their
            // earlier values.
            if (m_IgnoreLoadCellErrors)
                continue;
            Ask(FormatC(
                    "LoadCell %d ID Chip Not Detected\nPress OK to Exit Software\n\nPlease Check Load Cell "
                    "Connections\nPower Cycle Equipment and Try Again\n\nIf Problem Persists Please Contact ",
                    sensor) +
                    "Veltrane technical support\n",
                "Load Cell Communication Error", MB_OK | MB_ICONWARNING | MB_TOPMOST);
            ReleaseMotorHold(channel);
            return kLoadCellNotDetected;
        }
        if (m_CapacityLimitFlag == 1 && std::floor(cell.capacity / 100.0) > m_CapacityLimits[0]) {
            Ask(FormatC("LoadCell %d Not Supported\n\nTo upgrade this system\nPlease Contact ", sensor) +
                    "Veltrane technical support\n ",
                "LOAD CELL NOT SUPPORTED:  ", MB_OK | MB_ICONWARNING | MB_TOPMOST);
            ReleaseMotorHold(channel);
            return kLoadCellNotSupported;
        }
        const Gen2LoadCellRom& rom = roms[k];
        cell.changed = 0;
        cell.detected = 1;
        cell.capacity = rom.capacity;
        cell.serialNumber = rom.serialNumber;
        cell.sensorKind = rom.kind;
        cell.gain = rom.sign;
        cell.romValue1 = rom.further1;
        cell.romValue2 = rom.further2;
        cell.factoryCalibrationFactor = rom.factoryFactor;
        // The factory factor is the starting point; it stays in force unless a stored or listed
        // factor replaces it below.
        cell.calibrationFactor = rom.factoryFactor;

        const float b = m_Eeprom.constantB[k];
        // The constant has to be a normal number, which rules out 0, NaN and infinity, and the
        // channel needs its valid marker. Otherwise defaults are used and constantsMissing makes
        // CheckLoadCellCalibration ask for a calibration.
        if (cell.sensorKind != 0 && std::isnormal(b) && m_Eeprom.IsValid(k)) {
            cell.amplifierA = m_Eeprom.constantA;
            cell.calibrationConstant = b;
            cell.constantsMissing = 0;
        } else {
            cell.constantsMissing = 1;
            cell.amplifierA = 5.0;
            cell.calibrationConstant = IsPryllox() ? 1.0 : kDefaultConstantProduct / cell.amplifierA;
        }
        if (cell.romValue1 != 0.0) {
            const double range = cell.romValue1 * cell.amplifierA * cell.calibrationConstant;
            const std::optional<uint16_t> value = CheckedInteger<uint16_t>(range);
            if (!value)
                MessageLog::GetInstance()->Printf("LoadCell %d: a range value of %g refused\n", sensor,
                                                  range);
            // A range that does not fit 16 bits becomes 0. The value is later used to read the
            // factory compensation table and to find the count at full load.
            cell.rangeValue = value.value_or(0);
        }
        if (cell.sensorKind == 0)
            cell.sensorKind = 1;
        // The test uses rom.kind, because the record's own kind has just been changed from 0 to 1.
        if (cell.gain == 0 || rom.kind == 0)
            cell.gain = IsAnyTorvanel() ? -1 : 1;
        // The log letter tells the cases apart: P for missing constants, Q for constants without a
        // second ROM value, R for both.
        const char letter = cell.constantsMissing != 0 ? 'P' : (cell.romValue2 == 0.0 ? 'Q' : 'R');
        Log().Write(FormatC("     %s-%c\n", SensorKindName(cell.sensorKind), letter));
        Log().Write(FormatC("     %s\n", GetLoadCellLabel(channel).c_str()));

        // A matching serial number shows that the controller's stored factor belongs to this cell.
        // Any other serial marks the cell as changed, and the calibration list is searched for it.
        if (cell.serialNumber == storedSerial[k]) {
            // A stored factor that no calibration could have produced is not used.
            if (IsValidLoadCellFactor(storedFactor[k]))
                cell.calibrationFactor = storedFactor[k];
        } else {
            cell.changed = 1;
            const int found = FindLoadCellCalibration(cell.serialNumber);
            if (found != 255) {
                cell.calibrationFactor = m_Calibrations[static_cast<size_t>(found)].factor;
                WriteLoadCellCalibration(channel, cell.serialNumber, rom.factoryFactor);
            }
        }
        ComputeScale(channel);
    }
    return 0;
}

// Averages 100 readings and makes their mean the new zero. The zero is kept in raw counts: with a
// scale of 2, an old zero of 100 and a mean load of 20, it becomes 20 / 2 + 100 = 110.
int vtGen2::ZeroLoadCells()
{
    SetControlSwitch(0, 1);
    double mean0 = 0.0;
    double mean1 = 0.0;
    const int result = ReadAveragedLoads(mean0, mean1, 100);
    // Switch 0 is put back before the result is examined, so a failed read does not leave it set.
    SetControlSwitch(0, 0);
    // Without the readings there is nothing to zero on.
    if (result != 0)
        return result;
    const std::array<double, 2> zeros{ForceToRaw(0, mean0), ForceToRaw(1, mean1)};
    for (int channel = 0; channel < 2; ++channel) {
        const double zero = zeros[static_cast<size_t>(channel)];
        m_LoadCells[static_cast<size_t>(channel)].zeroOffset = zero;
        // The controller is sent 0.0 for a zero outside -4000 to 4000, while the record above
        // keeps the measured one.
        Send('F', FormatC("(%d,%d,%f)", channel, 2, zero >= -4000.0 && zero <= 4000.0 ? zero : 0.0));
    }
    return 0;
}

// Does for the pressure sensor's axis what ZeroLoadCells does for the first two, without using
// switch 0. Returns -1 when there is no such sensor.
int vtGen2::ZeroPressureSensor()
{
    const int axis = FindPressureSensor();
    if (axis < 0)
        return -1;
    double mean = 0.0;
    const int result = ReadAveragedValue(axis, mean, 100);
    if (result != 0)
        return result;
    const double zero = ForceToRaw(axis, mean);
    m_LoadCells[static_cast<size_t>(axis)].zeroOffset = zero;
    Send('F', FormatC("(%d,%d,%f)", axis, 2, zero >= -4000.0 && zero <= 4000.0 ? zero : 0.0));
    return 0;
}

// Asks the user what to do after a load cell change, and returns early in every case except when a
// calibration was chosen. Outside the two-cell branch only the first cell is looked at.
void vtGen2::CheckLoadCellCalibration()
{
    if (IsSylvaran())
        return;
    const LoadCellRecord& x = m_LoadCells[0];
    const LoadCellRecord& y = m_LoadCells[1];
    const std::string changeText = "A change of Load Cell has been detected.";
    const std::string changeCaption = "Load Cell Change Detected";
    bool calibrate = false;
    if (!IsPryllox()) {
        if (x.changed == 0)
            return;
        if (x.constantsMissing != 0) {
            calibrate = Ask(changeText + "\n\nWould you like to:", "Invalid Load Cell Calibration", MB_OK,
                            "Calibrate Load Cell\nUse Previous Calibration") == IDCUSTOM1;
        } else {
            calibrate =
                Ask(changeText, changeCaption, MB_OK | MB_DEFBUTTON2, "Check Calibration\nOK") == IDCUSTOM1;
        }
        if (!calibrate) {
            // Keeping the present factor also writes it with the new serial number, the pair that
            // InitializeLoadCells compares to tell a changed cell.
            SetCalibrationFactor(0, x.calibrationFactor);
            return;
        }
    } else {
        if (x.changed == 0 && y.changed == 0)
            return;
        if (x.constantsMissing != 0 || y.constantsMissing != 0) {
            calibrate =
                Ask("Perform Load Cell Calibration?\n\nLoad cells must be calibrated\nin order to function "
                    "properly",
                    "Invalid Load Cell Calibration", MB_YESNO) == IDYES;
            // Declining here writes nothing, unlike the branch below: with constants missing, the
            // factor is not stored as this cell's calibration.
            if (!calibrate)
                return;
        } else {
            calibrate =
                Ask(changeText, changeCaption, MB_OK | MB_DEFBUTTON2, "Check Calibration\nOK") == IDCUSTOM1;
            if (!calibrate) {
                SetCalibrationFactor(0, x.calibrationFactor);
                SetCalibrationFactor(1, y.calibrationFactor);
                return;
            }
        }
    }
    // Reached only when the user chose to calibrate or to check the calibration; the report passes
    // that choice on to the user interface.
    Report(60, "");
}

} // namespace orbisk
