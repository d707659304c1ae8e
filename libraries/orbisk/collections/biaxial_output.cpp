// The files a biaxial test writes: data file, phase timing, image capture log.
// Their texts are UTF-8, as every file the programs write; the readers still
// take the other platform's Windows-1252.
#include "collections/accessory_readings.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/keyword_section.h"
#include "devices/vt_controller.h"
#include "platform/csv_fields.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <cmath>

namespace orbisk {

namespace {

// Builds and writes the text of a biaxial test's output files. OpenOutputFiles opens them and
// writes their first lines; WriteDataRows then walks a stretch of the sample ring, lets IsRowDue
// choose the samples, averages and compensates their loads, and has WriteColumnValue append each
// cell. The same walk writes a phase timing row when set, cycle or phase changes, while
// AppendCaptureLog adds saved images separately. IsRowDue moves m_NextRowIndex, which the time
// columns and timing rows read afterwards, so it has to run before them. Failed writes go to
// ReportOutputFailure.
char Separator(int32_t format)
{
    // Only format 1 is comma separated. DataFilePath tests the same value, so the .xls file holds
    // tab-separated text.
    return format == 1 ? ',' : '\t';
}

// The lock covers the opening only and is released before the caller writes the first line.
bool OpenOutput(RunOutputFile& output, const std::filesystem::path& path, const FileWriteFunction& write)
{
    std::lock_guard<std::mutex> lock(output.lock);
    return output.file.Open(path, write);
}

} // namespace

// The suffix is joined to the bare name: sample.tst becomes sampleData.csv for format 1 and
// sampleData.xls otherwise.
std::filesystem::path CollectVeltraneBiaxial::DataFilePath() const
{
    std::filesystem::path path = m_TestFilePath;
    path.replace_extension();
    path += m_DataFileFormat == 1 ? "Data.csv" : "Data.xls";
    return path;
}

// Stops at the first file that cannot be opened or written, reports it and returns false; files
// opened before it stay open.
bool CollectVeltraneBiaxial::OpenOutputFiles()
{
    std::vector<std::string> axisNames;
    if (m_Controller)
        for (const ControllerAxis& axis : m_Controller->m_Axes)
            axisNames.push_back(axis.name);
    const char separator = Separator(m_DataFileFormat);
    // The widths column has a name per profile column of the first live window.
    const Display* window = FirstLiveWindow();
    const size_t profileColumns = window ? window->Overlay().m_LineProfile.GetSamplePoints().size() : 0;
    std::string header;
    // Walks m_OutputColumns in the same order as the cells in WriteDataRows.
    for (size_t i = 0; i < m_Parameters.m_OutputColumns.size(); ++i) {
        if (i > 0)
            header += separator;
        const OutputColumn& column = m_Parameters.m_OutputColumns[i];
        if (column.code != ColumnDilation_um) {
            // The controller names its axes: a name holding the separator stays one column.
            header += CsvField(column.GetHeaderText(axisNames), separator);
            continue;
        }
        // The names are numbered from 1, so three profile columns end in _1, _2 and _3.
        for (size_t n = 1; n <= profileColumns; ++n)
            header += OutputColumn::MakeColumn(ColumnDilation_um).GetHeaderText({}) + "_" + FormatInt(n) +
                      separator;
    }
    header += '\n';
    const std::pair<RunOutputFile*, std::pair<std::filesystem::path, std::string>> files[] = {
        {&m_DataFile, {DataFilePath(), header}},
        {&m_PhaseTimingFile,
         {LogPath("_PhaseTiming.csv"), "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n"}},
        {&m_CaptureLogFile, {LogPath("_ImageCapture.log"), "TestTime(mS)\tImageTime\t\n"}},
    };
    for (const auto& [output, content] : files) {
        const auto& [path, first] = content;
        if (!OpenOutput(*output, path, m_FileWrite) || !output->Write(first)) {
            ReportOutputFailure(path.filename().string(), output->file.Error());
            return false;
        }
    }
    return true;
}

// Decides whether sample s, following p, gets a row. The due point is a fractional sample index
// that the caller keeps between calls, and it moves only when a row is granted, except that sample
// 0 may get its row without moving it. Samples outside any set (0xFFFF) get none.
bool CollectVeltraneBiaxial::IsRowDue(const ControllerSample& s, const ControllerSample& p, double& due,
                                      int kind) const
{
    const uint16_t set = GetSampleSet(s);
    if (set == 0xFFFF)
        return false;
    const double f = GetSetFrequency(set, kind == 1);
    if (f != 0.0) {
        // At 1000 samples per second and 300 rows, a row is due each 3.33 samples: from 0 the
        // points 3.33, 6.67 and 10 select samples 3, 7 and 10.
        const double next = GetSampleRate() / f + due;
        // Due once the index reaches the due point: a gap in the indices must not
        // stop the rows until the next phase.
        if (s.sampleIndex >= std::floor(next + 0.5)) {
            // Keeping the fraction stops rounding errors from adding up. The check below handles
            // gaps: with a step of 10, a due point of 100 and sample 125, the point after next,
            // 120, has passed too, so counting restarts at 125 instead of giving a burst of late
            // rows.
            due = next;
            // After a long gap the next due point follows this sample.
            if (s.sampleIndex >= std::floor(next + GetSampleRate() / f + 0.5))
                due = s.sampleIndex;
            return true;
        }
        // A new phase gets a row at once, and the spacing restarts from it.
        if (GetSamplePhase(p) != GetSamplePhase(s)) {
            due = s.sampleIndex;
            return true;
        }
        return s.sampleIndex == 0;
    }
    // A set with frequency 0 has no rows of its own. Its first sample still gets one if the
    // previous set was recording, which closes that set's data.
    const uint16_t previousSet = GetSampleSet(p);
    if (previousSet == 0xFFFF || previousSet == set || GetSetFrequency(previousSet, kind == 1) == 0.0)
        return false;
    due = s.sampleIndex;
    return true;
}

// The range is half open on the ring: end is not written, and equal positions mean nothing to do,
// never a full ring. m_RunContext must exist.
void CollectVeltraneBiaxial::WriteDataRows(int32_t from, int32_t end)
{
    BiaxialRunContext& context = *m_RunContext;
    if (from == end)
        return;
    const int rate = GetSampleRate();
    const char separator = Separator(m_DataFileFormat);
    // Five averaging points give a half width of 2, and one point gives 0.
    const int32_t halfWidth = static_cast<int32_t>(std::floor(m_Parameters.m_NumDataAveragingPoints * 0.5));
    std::string rows;
    // Compared with != because the position wraps: end may be smaller than from.
    for (int32_t position = from; position != end; position = context.WrapRingIndex(position + 1)) {
        const ControllerSample s = context.GetSample(position);
        const ControllerSample p = context.GetSample(position - 1);
        // A negative index yields neither a data row nor a timing row.
        if (s.sampleIndex < 0)
            continue;
        // The file test comes first, so the due point does not move while the data file is closed.
        if (m_DataFile.file.IsOpen() && IsRowDue(s, p, m_NextRowIndex, 0)) {
            std::array<double, 3> loads{};
            AverageLoads(position, halfWidth, loads[0], loads[1], loads[2]);
            // From here the loads carry the axis direction. Compensation, cells and the recorded
            // series all expect them signed this way.
            for (size_t a = 0; a < 3; ++a)
                loads[a] *= GetAxisDirection(static_cast<int>(a));
            const RowCompensation compensation = ComputeCompensation(loads);
            for (size_t i = 0; i < m_Parameters.m_OutputColumns.size(); ++i) {
                if (i > 0)
                    rows += separator;
                WriteColumnValue(rows, s, loads, compensation, m_Parameters.m_OutputColumns[i]);
            }
            rows += '\n';
            if (m_CollectedSeries.IsCollecting())
                RecordSeries(s, loads);
        }
        const uint16_t set = GetSampleSet(s);
        const int64_t cycle = GetSampleCycle(s);
        const int32_t phase = GetSamplePhase(s);
        // Outside the row test, so a phase change gets its timing row even when no data row was
        // due. A change of repeat alone does not trigger one.
        if (set != 0xFFFF &&
            (set != m_PhaseLastSet || cycle != m_PhaseLastCycle || phase != m_PhaseLastPhase)) {
            // Seconds since the base index: sample 2500 with base 500 at 1000 per second is 2.0.
            // Samples before the base show 0.
            const double start = s.sampleIndex < m_SampleIndexBase
                                     ? 0.0
                                     : static_cast<double>(s.sampleIndex - m_SampleIndexBase) / rate;
            // Uses the due point that IsRowDue may just have moved, so this is the time shown in
            // the data row, which can differ from the start by a fraction of a sample.
            const double data =
                m_NextRowIndex < m_SampleIndexBase ? 0.0 : (m_NextRowIndex - m_SampleIndexBase) / rate;
            m_PhaseLastSet = set;
            m_PhaseLastCycle = cycle;
            m_PhaseLastPhase = phase;
            WritePhaseTimingRow(set, cycle, phase, start, data, GetSampleRepeat(s));
        }
    }
    // The rows of the whole stretch go out in one write, so a failure is reported once per call.
    if (!rows.empty() && !m_DataFile.Write(rows))
        ReportOutputFailure(DataFilePath().filename().string(), m_DataFile.file.Error());
}

// Works out how far the machine itself yields under the signed loads, in micrometres per axis.
// With compensation off or no controller, the default result is returned unchanged.
CollectVeltraneBiaxial::RowCompensation
CollectVeltraneBiaxial::ComputeCompensation(const std::array<double, 3>& loads) const
{
    RowCompensation result;
    if (m_Parameters.m_SystemCompensation == 0 || !m_Controller)
        return result;
    vtController& controller = *m_Controller;
    const bool table = controller.HasStiffnessCompensationTable();
    // A Torvanel's controller corrects with its own table: the row only shows it.
    result.apply = !(table && vtController::IsAnyTorvanel());
    if (IsPlanarBiaxialProduct()) {
        const double c0 = controller.m_LoadCells[0].capacity * 10;
        const double c1 = controller.m_LoadCells[1].capacity * 10;
        const double k = controller.GetFrameCompliance();
        const bool automatic = m_Parameters.m_SystemCompensation == 2;
        // The first axis's cell decides for both axes. A capacity of 2400 gives exactly 24000 and
        // is still left uncorrected.
        if (automatic && !(c0 > 24000)) {
            // The automatic mode leaves the small load cells uncorrected.
            result.um = {0.0, 0.0};
        } else if ((automatic || m_Parameters.m_SystemCompensation == 1) && c0 > 0 && c1 > 0) {
            // Frame and load cell yield separately and are added: load 1000, compliance 0.01 and
            // c0 50000 give 10 + 0.6 = 10.6. The test above keeps both divisors positive.
            result.um[0] = loads[0] * k + loads[0] * 30 / c0;
            result.um[1] = loads[1] * k + loads[1] * 30 / c1;
        }
    } else if (table) {
        // Relative to the unloaded machine.
        result.um[0] =
            controller.GetStiffnessCompensation(0, loads[0]) - controller.GetStiffnessCompensation(0, 0);
    } else {
        result.um[0] = controller.GetSystemStiffnessCompensation() * loads[0];
    }
    return result;
}

// Only rows with a finite sensor reading are recorded; NAN stands for a missing sensor, so one
// test covers both cases. Load and travel are divided by 1000, the reading is passed as it is, and
// all three are signed by the direction of axis 0.
void CollectVeltraneBiaxial::RecordSeries(const ControllerSample& s, const std::array<double, 3>& loads)
{
    const auto readings = Readings();
    const double sensor = readings && readings->HasSensor() ? readings->Displacement() : NAN;
    if (!std::isfinite(sensor))
        return;
    const double dir = GetAxisDirection(0);
    m_CollectedSeries.Append(loads[0] / 1000, dir * (s.positions[0] - GetSampleStartX(s)) / 1000,
                             dir * sensor);
}

// Handles the columns that belong to the whole row. True means the code was recognised, even if
// the cell stays empty; false sends it on to WriteAxisColumnValue.
bool CollectVeltraneBiaxial::WriteRowColumnValue(std::string& row, const ControllerSample& s,
                                                 const OutputColumn& column)
{
    // Time cells use the due point, not the sample's own index, which keeps them evenly spaced: at
    // 100 samples and 30 rows per second, sample 3 shows 0.033 and not 0.030.
    const double t = m_NextRowIndex;
    const int rate = GetSampleRate();
    switch (column.code) {
    case ColumnCycle:
        // Cycles count from 0 inside and from 1 in the file, so cycle 0 starts with "1-".
        row += FormatC("%llu-", static_cast<unsigned long long>(GetSampleCycle(s) + 1)) +
               GetPhaseName(GetSamplePhase(s));
        return true;
    case ColumnTime_S:
        row += t < m_SampleIndexBase ? "0.00" : FormatC("%.3f", (t - m_SampleIndexBase) / rate);
        return true;
    case ColumnSetName:
        row += CsvField(m_Protocol.GetSetName(GetSampleSet(s)), Separator(m_DataFileFormat));
        return true;
    case ColumnDilation_um:
        // One cell per measured width, taken from the latest measurement and not from the sample.
        for (size_t i = 0; i < m_ProfileWidths.size(); ++i)
            row += (i > 0 ? std::string(1, Separator(m_DataFileFormat)) : std::string()) +
                   FormatC("%.2f", m_ProfileWidths[i]);
        return true;
    case ColumnAvgDilation_um:
        // Only a measured line has a mean width.
        if (!m_ProfileWidths.empty())
            row += FormatC("%.2f", m_ProfileWidth.load());
        return true;
    case ColumnMoveTableIndex:
        row += FormatInt(s.entry);
        return true;
    case ColumnStatus:
        row += FormatInt(s.status);
        return true;
    case ColumnTemperature_C:
        // No reading is an empty cell, never a plausible number.
        if (std::isfinite(s.temperature))
            row += FormatC("%.1f", static_cast<double>(s.temperature));
        return true;
    case ColumnElapsedMs:
        // Clock time at the moment of writing, so it includes any delay between sampling and
        // writing.
        row += FormatInt(m_Clock.NowMs() - m_TestStartClock);
        return true;
    case ColumnRepeat:
        row += FormatInt(GetSampleRepeat(s));
        return true;
    case ColumnSystemTime:
        row += GetTimeStampText(static_cast<int32_t>((t - m_SampleIndexBase) * 1000 / rate));
        return true;
    case ColumnKeyence_um:
        // The shared pointer keeps the readings alive for this cell even if ReplaceReadings swaps
        // them out meanwhile.
        if (const auto readings = Readings(); readings && readings->HasSensor()) {
            // One reading for the test and the cell: the value may go meanwhile.
            if (const double reading = readings->Displacement(); std::isfinite(reading))
                row += NumberText(reading);
        }
        return true;
    default:
        return false;
    }
}

// Handles the columns that belong to one axis. Positions are in machine direction while the loads
// already carry the axis direction, so dir is applied to the former only.
bool CollectVeltraneBiaxial::WriteAxisColumnValue(std::string& row, const ControllerSample& s,
                                                  const std::array<double, 3>& loads,
                                                  const RowCompensation& compensation,
                                                  const OutputColumn& column)
{
    // Clamped to keep the array accesses below in range: axis 9 reads as 5.
    const size_t a = std::min<size_t>(column.axis, 5);
    const double dir = GetAxisDirection(static_cast<int>(a));
    const double p = s.positions[a];
    // Only the first two axes have a recorded start; the others are measured from 0.
    const double start = a == 0 ? GetSampleStartX(s) : a == 1 ? GetSampleStartY(s) : 0.0;
    // Averaged loads exist for three axes, and any further axis shows 0.
    const double load = a < 3 ? loads[a] : 0.0;
    // An axis the controller lacks gets an empty mask, so the columns that test a channel show
    // "-".
    const uint8_t channels =
        m_Controller && a < m_Controller->m_Axes.size() ? m_Controller->m_Axes[a].channelMask : 0;
    // Small cells get one more decimal: 12.34 mN is written as 12.3 instead of 12.
    const bool smallCell = m_Controller && m_Controller->m_LoadCells[a].capacity < 300;
    // What the machine's own stiffness moved, taken off sizes and displacements.
    const double correction = compensation.Correction(a);
    switch (column.code) {
    case ColumnSize_um:
        // Direction turns the correction back into machine direction: position 5000, direction -1
        // and correction 12 give 5012. Without correction the integer position is written
        // unchanged.
        row += compensation.apply ? NumberText(p - dir * correction) : FormatInt(s.positions[a]);
        return true;
    case ColumnSize_mm:
        row += NumberText(p / 1000 - dir * correction / 1000);
        return true;
    case ColumnSize_mL:
        row += NumberText(dir * p / 1000);
        return true;
    case ColumnDisplacement_um:
        // A measured position takes precedence over strain from the image, and an axis with
        // neither shows "-".
        if (channels & kAxisPositionChannel)
            row += NumberText(dir * (p - start) - correction);
        else if (channels & kAxisStrainFromImage)
            row += FormatC("%.1f", m_ImageStrain[a].load());
        else
            row += "-";
        return true;
    case ColumnDisplacement_mm:
        row += NumberText(dir * (p - start) / 1000 - correction / 1000);
        return true;
    case ColumnDisplacement_mL:
        row += NumberText(dir * (p - start) / 1000);
        return true;
    case ColumnRotation_deg:
        if (channels & kAxisPositionChannel)
            row += NumberText(p - start);
        else if (channels & kAxisStrainFromImage)
            row += FormatC("%.1f", m_ImageStrain[a].load());
        else
            row += "-";
        return true;
    case ColumnForce_mN:
        row += FormatC(smallCell ? "%.1f" : "%.0f", load);
        return true;
    case ColumnForce_N:
        row += FormatC(smallCell ? "%.4f" : "%.3f", load / 1000);
        return true;
    case ColumnPressure_psi:
        row += FormatC("%.2f", static_cast<double>(s.loads[a]) / 1000);
        return true;
    case ColumnPressure_mmHg:
        row += FormatC("%.1f", static_cast<double>(s.loads[a]) / 1000);
        return true;
    case ColumnTorque_Nmm:
        row += (channels & kAxisLoadChannel) ? FormatC("%.1f", load) : "-";
        return true;
    case ColumnTorque_Nm:
        row += (channels & kAxisLoadChannel) ? FormatC("%.3f", load / 1000) : "-";
        return true;
    case ColumnStressResultant: {
        // Load is divided by the size of the crossing axis: 0 for axis 1, and 1 for the others.
        // Load 500 over size 2500 gives 0.2, and a size of 0 gives 0 instead of a division by
        // zero.
        const double other = s.positions[a == 1 ? 0 : 1];
        row += NumberText(other != 0 ? load / other : 0.0);
        return true;
    }
    case ColumnStrain:
        // Logarithmic strain, equal to ln(p / start): 1000 to 1100 gives 0.0953. A start of 0 has
        // no strain and shows 0. The machine correction is not included.
        row += NumberText(start != 0 ? dir * std::log((p - start) / start + 1) : 0.0);
        return true;
    case ColumnCompensation_mm:
        // Shown even when the row is not corrected with it. Only two axes have a value, and one
        // that is not finite leaves the cell empty.
        if (a < 2 && std::isfinite(compensation.um[a]))
            row += NumberText(compensation.um[a] / 1000);
        return true;
    case ColumnCompensation_um:
        if (a < 2 && std::isfinite(compensation.um[a]))
            row += NumberText(compensation.um[a]);
        return true;
    case ColumnMeasuredStrain:
        row += FormatC("%.2f", m_ImageStrain[a].load());
        return true;
    case ColumnNominalStrain:
        // Percent of the starting size with the correction taken off: 1000 to 1100 with correction
        // 5 gives 95 / 1000, or 9.50.
        row += FormatC("%.2f", start != 0 ? (dir * (p - start) - correction) / start * 100 : 0.0);
        return true;
    default:
        return false;
    }
}

void CollectVeltraneBiaxial::WriteColumnValue(std::string& row, const ControllerSample& s,
                                              const std::array<double, 3>& loads,
                                              const RowCompensation& compensation, const OutputColumn& column)
{
    // Columns without a value here leave their cell empty.
    if (!WriteRowColumnValue(row, s, column))
        WriteAxisColumnValue(row, s, loads, compensation, column);
}

// Set and cycle are written counting from 1. The set name goes through CsvField, as a comma in it
// would otherwise shift the columns.
void CollectVeltraneBiaxial::WritePhaseTimingRow(int set, int64_t cycle, int32_t phase, double startTime,
                                                 double dataTime, uint32_t repeat)
{
    const std::string row = FormatInt(set + 1) + "," + CsvField(m_Protocol.GetSetName(set)) + "," +
                            FormatInt(cycle + 1) + "," + GetPhaseName(phase) + "," + NumberText(startTime) +
                            "," + NumberText(dataTime) + "," + FormatInt(repeat) + "\n";
    if (!m_PhaseTimingFile.Write(row))
        ReportOutputFailure(LogPath("_PhaseTiming.csv").filename().string(), m_PhaseTimingFile.file.Error());
    // Follows the phase alone, not the outcome of the write above.
    if (phase == PhaseEnd)
        m_EndRowWritten = true;
}

// One line per saved image with its requested and actual time, all in one write. An empty list
// leaves the file untouched.
void CollectVeltraneBiaxial::AppendCaptureLog(const std::vector<CaptureRecord>& saved)
{
    std::string lines;
    for (const CaptureRecord& capture : saved)
        lines += FormatInt(capture.requestedMs) + "\t" + FormatInt(capture.imageMs) + "\n";
    if (!lines.empty() && !m_CaptureLogFile.Write(lines))
        ReportOutputFailure(LogPath("_ImageCapture.log").filename().string(), m_CaptureLogFile.file.Error());
}

} // namespace orbisk
