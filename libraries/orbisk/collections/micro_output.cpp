// The files a micro-compression test writes: the data file and, in the
// test's Logs folder, the phase timing, deformation ratio and tracking point
// files; and the names of its images.
#include "collections/collect_veltrane_tamplor.h"

#include "platform/csv_fields.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <cmath>
#include <cstring>

namespace orbisk {

namespace {

// Numbers as a default-formatted stream writes them.
std::string Number(double value)
{
    return FormatGeneral(value);
}

} // namespace

// Both row formatters put this cell in the column under "Current Size", so an unknown size leaves
// the column in place and the later cells keep their positions.
std::string CollectVeltraneTamplor::CurrentSizeField() const
{
    // Without a starting size there is no current size: an empty cell, never
    // the tip's displacement counted from a size that is not there.
    if (!IsSpecimenSizeKnown())
        return {};
    // A tip displacement counts as compression: a 500 um specimen with the tip at 120 um gives
    // 380.
    return Number(m_SpecimenSize - m_ZTip);
}

std::string CollectVeltraneTamplor::PhaseName(int32_t phase)
{
    switch (phase) {
    case 1:
        return "Compress";
    case 2:
        return "Hold";
    case 3:
        return "Recover";
    case 4:
        return "Rest";
    case 5:
        return "End";
    default:
        // An unlisted code still yields a name, so the row keeps its number of cells.
        return "InvalidPhase";
    }
}

double CollectVeltraneTamplor::RoundTemperature(double degrees)
{
    // Rounds to one decimal with halves going up, also below zero: 36.96 becomes 37, and -0.25
    // becomes -0.2.
    return std::floor(degrees * 10.0 + 0.5) / 10.0;
}

std::filesystem::path CollectVeltraneTamplor::LogPath(const std::string& suffix) const
{
    return m_TestFolder / "Logs" / (m_TestName + suffix);
}

bool CollectVeltraneTamplor::OpenDataFile(const std::filesystem::path& testFilePath)
{
    std::filesystem::path path = testFilePath;
    // Only the last extension is dropped, and += then joins without a separator: "Spec1.txt"
    // becomes "Spec1Data.csv".
    path.replace_extension();
    path += "Data.csv";
    const bool temperature = m_TemperatureDevice != nullptr;
    // The column order must match FormatShearRow with an X sensor and FormatPlainRow without one;
    // a change to one needs the same change in the other.
    std::string header =
        m_XSensor
            ? "Set Name,Cycle,Time(ms),ZTip Displacement(um),ZBase Displacement(um),Current Size (um),"
              "ZForce(uN),XTip Displacement(um),XBase Displacement(um),XForce(uN)"
            : "Set Name,Cycle,Time(ms),Force(uN),Tip Displacement(um),Base Displacement(um),Current Size "
              "(um)";
    if (temperature)
        header += ",Temperature (°C)"; // UTF-8, as the rows' set names are
    header += '\n';
    // Held over both the opening and the header, so that no row written under this lock can come
    // before the header.
    std::lock_guard<std::mutex> lock(m_DataFile.lock);
    if (!m_DataFile.file.Open(path, m_FileWrite) || !m_DataFile.file.Append(header)) {
        MessageLog::GetInstance()->Write("Cannot Create or Open Data file.\n");
        ReportOutputFailure(path.filename().string(), m_DataFile.file.Error());
        return false;
    }
    return true;
}

std::string CollectVeltraneTamplor::FormatPlainRow(int set, int repetition, int32_t phase,
                                                   double timeMs) const
{
    const double base = BaseDisplacement(3);
    // Sets and repetitions count from 0 in the code, but the cycle cell counts from 1: repetition
    // 0 in phase 1 reads "1-Compress". The force is multiplied by 1000 to reach the header's uN.
    std::string row = CsvField(m_Protocol.GetSetName(set)) + ',' + FormatInt(repetition + 1) + '-' +
                      PhaseName(phase) + ',' + Number(timeMs) + ',' + Number(m_ZForce * 1000.0) + ',' +
                      Number(m_ZTip) + ',' + Number(base) + ',' + CurrentSizeField();
    // The same test adds the column to the header in OpenDataFile, so the device must be set
    // before the file is opened and stay set while rows are written.
    if (m_TemperatureDevice)
        row += ',' + Number(RoundTemperature(m_Temperature.load()));
    return row + '\n';
}

std::string CollectVeltraneTamplor::FormatShearRow(int set, int repetition, int32_t phase,
                                                   double timeMs) const
{
    std::string row = CsvField(m_Protocol.GetSetName(set)) + ',' + FormatInt(repetition + 1) + '-' +
                      PhaseName(phase) + ',' + Number(timeMs) + ',' + Number(m_ZTip) + ',' + Number(m_ZBase) +
                      ',' + CurrentSizeField() + ',' + Number(m_ZForce * 1000.0) + ',' + Number(m_XTip) +
                      ',' + Number(m_XBase) + ',' + Number(m_XForce * 1000.0);
    if (m_TemperatureDevice)
        row += ',' + Number(RoundTemperature(m_Temperature.load()));
    return row + '\n';
}

// RunPhase calls this on its row worker, while the move-based phases call it directly; both join
// the step workers before the next sample, so the m_LastRow fields have one writer at a time.
void CollectVeltraneTamplor::WriteDataRow(int set, int repetition, int32_t phase, double timeMs)
{
    const std::string row = m_XSensor ? FormatShearRow(set, repetition, phase, timeMs)
                                      : FormatPlainRow(set, repetition, phase, timeMs);
    // A failed row does not return early: the force reports and the phase bookkeeping below still
    // happen.
    if (!m_DataFile.Write(row))
        ReportOutputFailure(m_DataFile.file.Path().filename().string(), m_DataFile.file.Error());
    Report(47, FormatC("%.2f", m_ZForce * 1000.0));
    if (m_XSensor)
        Report(48, FormatC("%.2f", m_XForce * 1000.0));
    // Kept for WriteStoppedEndRow, which has no sample of its own to take them from.
    m_LastRowRepetition = repetition;
    m_LastRowTimeMs = timeMs;
    // Only the first row of a set or phase is a start: rows in Compress, Compress, Hold give two
    // timing rows.
    if (set != m_LastRowSet || phase != m_LastRowPhase) {
        m_LastRowSet = set;
        m_LastRowPhase = phase;
        WritePhaseTimingRow(set, repetition, phase, timeMs);
    }
}

void CollectVeltraneTamplor::WriteStoppedEndRow()
{
    // Nothing to close when no row was written, or when the closing sample has already recorded
    // the end.
    if (m_LastRowSet < 0 || m_LastRowPhase == PhaseEnd)
        return;
    // Set before writing, so a second call adds no second end row.
    m_LastRowPhase = PhaseEnd;
    WritePhaseTimingRow(m_LastRowSet, m_LastRowRepetition, PhaseEnd, m_LastRowTimeMs);
}

bool CollectVeltraneTamplor::WriteRow(RunOutputFile& output, const std::string& suffix,
                                      const std::string& header, const std::string& row)
{
    const std::filesystem::path path = LogPath(suffix);
    bool written = false;
    {
        // Covers the open check as well as the append, so two callers cannot both write the
        // header.
        std::lock_guard<std::mutex> lock(output.lock);
        // Opened with its header at the first row; after a failure the rows
        // are not tried again.
        if (!output.file.IsOpen()) {
            if (output.file.Error() == 0 && output.file.Open(path, m_FileWrite))
                written = output.file.Append(header) && output.file.Append(row);
        } else {
            written = output.file.Append(row);
        }
    }
    // Reported once the lock is released. Rows skipped after a failure come here too, but
    // ReportOutputFailure speaks only the first time.
    if (!written)
        ReportOutputFailure(path.filename().string(), output.file.Error());
    return written;
}

void CollectVeltraneTamplor::WritePhaseTimingRow(int set, int repetition, int32_t phase, double timeMs)
{
    WriteRow(m_PhaseTimingFile, "_PhaseTiming.csv", "Set,SetName,Cycle,Phase,StartTime(s)\n",
             FormatInt(set + 1) + ',' + CsvField(m_Protocol.GetSetName(set)) + ',' +
                 FormatInt(repetition + 1) + ',' + PhaseName(phase) + ',' + Number(timeMs) + '\n');
}

void CollectVeltraneTamplor::WriteDeformationRatioRow(int64_t timeMs, double ratio)
{
    WriteRow(m_DeformationRatioFile, "_TissueDeformationRatio.csv", "Time (mS),TissueDeformationRatio\n",
             FormatInt(timeMs) + ',' + Number(ratio) + '\n');
}

void CollectVeltraneTamplor::WriteTrackingPointRow(const orbisk::Point& point, int64_t timeMs)
{
    WriteRow(m_TrackingPointFile, "_TrackingPoint.csv", "Time (mS),XPixel,YPixel\n",
             FormatInt(timeMs) + ',' + Number(point.x) + ',' + Number(point.y) + '\n');
}

std::string CollectVeltraneTamplor::ImageFileName(double timeMs, bool secondCamera) const
{
    // Seconds unless the parameters choose another unit: 90000 ms gives 90, 2 in minutes (1.5
    // rounded up) or 90000 in milliseconds.
    double value = timeMs / 1000.0;
    if (m_Parameters.m_ImageNameUnit == UnitMinutes)
        value /= 60.0;
    else if (m_Parameters.m_ImageNameUnit == UnitMilliSeconds)
        value *= 1000.0;
    std::string digits = FormatInt(static_cast<int64_t>(std::floor(value + 0.5)));
    // Zeros pad to eight digits so that names sort by time, as in "00000090"; longer numbers are
    // kept whole.
    if (digits.size() < 8)
        digits.insert(0, 8 - digits.size(), '0');
    const std::filesystem::path& prefix = secondCamera ? m_AuxiliaryImageFolder : m_ImageFolder;
    // The folder path serves as a name prefix: the number follows it after a dot, not as a file
    // inside it.
    return prefix.string() + "." + digits;
}

void CollectVeltraneTamplor::ReportOutputFailure(const std::string& what, int error)
{
    m_WriteFailed = true;
    // Workers can fail at the same moment; the exchange lets exactly one of them report.
    if (m_WriteFailureReported.exchange(true))
        return;
    // Image saving passes 0 because it has no system error code to give.
    const std::string why = error != 0 ? std::strerror(error) : "the disk may be full";
    const std::string text = "Test data could not be written to " + what + ": " + why + ".";
    // Going on would move the specimen with nothing recorded: the run stops
    // and the motors are released.
    if (!m_AbortRequested.exchange(true)) {
        // Reached only if nothing else stopped the run first, so an earlier stop keeps its own
        // code and reason. The phases see the flag at their next check and return -2.
        m_EndCode = kEndWriteFailed;
        m_StopReason = text;
    }
    MessageLog::GetInstance()->Printf("Error writing %s: %s.\n", what.c_str(), why.c_str());
    Report(kUiDataWriteError, text);
}

} // namespace orbisk
