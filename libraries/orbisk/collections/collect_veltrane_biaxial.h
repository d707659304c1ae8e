#pragma once

#include "cameras/specimen_size_source.h"
#include "collections/biaxial_run_context.h"
#include "collections/collected_series.h"
#include "collections/collection.h"
#include "collections/multimedia_timer.h"
#include "collections/run_output_file.h"
#include "images/image_loader.h"
#include "platform/clock.h"
#include "platform/output_file.h"
#include "tracking/image_profile_analyzer.h"
#include "tracking/live_marker_tracker.h"

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orbisk {

class AccessoryReadings;
class CJoyControlVeltrane;
class ManualControlCamera;
class CLabviewDevice;
class KeyenceGT;
class SampleReader;
struct Gen2Program;

// The spring variant's geometry terms and loads of axes 0 and 1.
struct SpringMeasurement
{
    std::array<double, 2> imageStrain{};
    std::array<double, 2> load{};
};

// UI callback codes that ask the document for the stiffness compensation
// calibration: from the set-up, and from a later check.
constexpr int kUiCalibrateStiffnessInSetup = 80;
constexpr int kUiCalibrateStiffness = 62;
class CMMVeTimerCallback;
struct TickWorkers;

// The collection of the motion-and-load testers (collection type 16): the
// controller, the sampling timer, the move table and the sample ring of a run,
// and the files a test writes.
class CollectVeltraneBiaxial : public Collection, public SpecimenSizeSource
{
public:
    static constexpr int kTimerPeriodMs = 50;
    // End codes beside those of the tick (0 and 2 to 8) and the collection's
    // stops: test data could not be written.
    static constexpr int32_t kEndWriteFailed = 9;
    // Ranges of the values a run uses (CheckRunValues).
    static constexpr int32_t kMaxAveragingPoints = 1000;
    static constexpr int32_t kMaxTrueStrainSegments = 1000;
    static constexpr int32_t kMaxRepetitions = 1000000;
    static constexpr uint32_t kMaxRepeatAll = 65535;
    static constexpr double kMaxPhaseSeconds = 1.0e6;
    static constexpr double kMaxMagnitude = 1.0e9;
    static constexpr double kMaxSizeUm = 1.0e7;
    static constexpr int64_t kMaxMoveTableSteps = 1000000;

    explicit CollectVeltraneBiaxial(const Clock& clock = SteadyClock::Instance());
    ~CollectVeltraneBiaxial() override;

    int32_t Initialize() override;
    int32_t Setup() override;
    int32_t Start() override { return 1; }
    int32_t Run(bool* restart) override;
    int32_t Finish() override;
    // The operator's stop: Stop with kEndStoppedByOperator.
    void Stop() override;
    // Stops the test for good, from any thread at any stage: nothing starts the
    // motors afterwards, a set-up in progress ends, running motors are stopped
    // and a waiting run returns. The first reason given stands; a test that has
    // already ended keeps its own.
    void Stop(int32_t endCode, const std::string& reason);
    bool IsStopRequested() const { return m_StopRequested.load(); }
    // Ends the collection's work for good, from any thread (its test is
    // closed): a run in progress stops, one about to begin never does, and
    // the set-up and the manual-control loop end and do not start again.
    void Abort();
    // The manual-control loop after a test, on the calling thread, until Abort.
    void RunManualControl();

    // --- requests into the controller command word (nothing without a controller)
    void RequestMoveToSize();
    void RequestZeroPositionCalibration();
    void RequestMoveToCentre();
    void RequestMoveToLoad();
    // False when refused: a jog's stop or a dialog's hold is still to be
    // carried out by the loop (the start is not posted).
    bool RequestTestStart();
    // Jogs (speed 0 stops): false when not posted, for a jog code out of range or
    // while a pending stop or test start holds the word; the caller posts again
    // so that a stop is never lost. A stop of the same jog as the pending one is
    // taken. Without a controller nothing moves: true.
    [[nodiscard]] bool RequestJog(int jogCode, int32_t speed, uint8_t direction, uint8_t flag);
    void RequestSystemCalibration();
    [[nodiscard]] bool RequestJogAxis(int32_t axis, int32_t speed, uint8_t direction, uint8_t flag);

    // --- where a sample stands in the protocol, as the run's sample reader tells it
    int32_t GetSamplePhase(const ControllerSample& sample) const;
    uint16_t GetSampleSet(const ControllerSample& sample) const;
    int64_t GetSampleCycle(const ControllerSample& sample) const;
    uint16_t GetSampleRepeat(const ControllerSample& sample) const;
    bool GetSampleSendCom(const ControllerSample& sample) const;
    std::string GetSampleSendComText(const ControllerSample& sample) const;
    int32_t GetSampleStartX(const ControllerSample& sample) const;
    int32_t GetSampleStartY(const ControllerSample& sample) const;

    std::string GetPhaseName(int32_t phase) const;
    int64_t FindLastValidSample(int32_t n, int32_t& position) const;
    void AverageLoads(int32_t centre, int32_t halfWidth, double& x, double& y, double& third) const;
    int32_t GetChartPointInterval(const ControllerSample& sample) const;
    double GetSetFrequency(int set, bool image) const;
    int GetSampleRate() const;
    double RowRateLimitHz() const override { return GetSampleRate(); }

    // --- move table
    int32_t BuildMoveTable();
    int32_t GenerateSetCycle(int set, int64_t cycle, int pass, double& x, double& y, double fx, double fy);
    // Pass 0 of a set's cycle: its preload step where the set preloads then (7), none (1) or -1.
    int32_t GeneratePreloadStep(int set, const MoveTableStep& base);
    int32_t GetStepCount(int32_t functionA, int32_t functionB, int64_t durationMs, int32_t phaseType) const;
    int32_t GetStepFactor(int32_t function) const;
    static uint8_t GetAxisFlags(int32_t xMode, int32_t yMode);
    static double DisplacementToStrainPercent(double size, double displacement, int32_t function);
    // Empty when every value of the parameters and of every set lies in its
    // range for a specimen of these sizes (um); else the first one that does
    // not, named with its set. Run refuses to start on it; a driver may ask
    // before anything is connected.
    std::string CheckRunValues(double sizeX, double sizeY) const;
    // True when every set can be expanded into move-table steps.
    bool CanGenerateProtocol() const;
    // The protocol as the second-generation controller's step program; false
    // when a set cannot be expressed in it.
    bool MakeGen2Program(Gen2Program& program) const;
    void SetStartPositions(double x, double y);

    // --- the run, in the steps Run takes; the tick and the tests use them too
    int32_t PrepareRun();
    bool Tick();
    int32_t FinishRun();
    void StartSamplingTimer(int periodMs);
    void StopSamplingTimer();
    void EndTest();
    bool WaitForEnd(int timeoutMs);

    // --- output files
    // How the test's files are written: the disk by default; tests give one
    // that fills up. Set before the run.
    void SetFileWriteFunction(FileWriteFunction write) { m_FileWrite = std::move(write); }
    // Opens the data file (with its header), the phase timing and the image
    // capture log; false when one cannot be written.
    bool OpenOutputFiles();
    std::filesystem::path DataFilePath() const;
    std::filesystem::path LogPath(const std::string& suffix) const;
    void WriteDataRows(int32_t from, int32_t end);
    bool IsRowDue(const ControllerSample& sample, const ControllerSample& previous, double& due,
                  int kind) const;
    void WritePhaseTimingRow(int set, int64_t cycle, int32_t phase, double startTime, double dataTime,
                             uint32_t repeat);

    // --- strain from image tracking
    // Places marker pairs on every image-controlled axis from the first live
    // window's selection rectangle in a frame of the first camera; -1 (with a
    // message) without that camera or window.
    int32_t DetectTrackingPoints();
    // Re-centres every marker on its image feature and takes the reference. 1;
    // -1 without markers.
    int32_t OptimizeTrackingPoints();
    // Hands a step of the marker tracking to the run's strain-control worker,
    // unless the previous one still runs (then the request is dropped and counted).
    // `t` is the sample's time in ms, `captureTimeMs` the time of the image
    // queued in this tick or -1.
    void StartStrainControlStep(const ControllerSample& sample, uint32_t t, int64_t captureTimeMs);
    // --- image profiles
    // The spring variant's reference: the analyzer's region from the second
    // live window's box and its first measurement. 1; -1 without that window.
    int32_t SetupProfileReference();
    // The band pair, band centre and line of a frame of the second camera.
    void MeasureProfile(const Image& image);
    // The dark line's edges in a frame along the first live window's profile columns.
    std::vector<EdgePair> FindProfileEdges(const Image& image);
    bool IsProfileWidthMeasurementOn() const;
    // The spring variant's terms from the sample's positions, the positions
    // where the program first started, the profile's displacement and
    // accumulated angle, and the four spring coefficients.
    static SpringMeasurement SpringLoads(const std::array<int32_t, 2>& positions,
                                         const std::array<int32_t, 2>& reference, double displacement,
                                         double angle, const double* coefficients);

    // Waits for a strain-control step in progress to end.
    void FinishStrainControlStep() { JoinStrainControl(); }
    // Writes the tracking-points row of an image (the header first); false
    // when the file could not be written.
    bool WriteTrackingPointsRow(int64_t timeMs);
    LiveMarkerTracker& MarkerTracker() { return m_MarkerTracker; }
    // The marker bounds into the first live window's selection rectangle and
    // the markers for it to draw.
    void ShowMarkerBox();
    // The live window of the first camera; null without either.
    Display* FirstLiveWindow() const;
    Camera* FirstCamera() const { return m_Camera; }
    // The latest image strain of an axis, %.
    double GetImageStrain(int axis) const { return m_ImageStrain[static_cast<size_t>(axis)].load(); }

    // The simulated camera draws the specimen at this size.
    bool GetSpecimenSizeUm(double& sizeX, double& sizeY) const override;
    int32_t ScheduleImageCaptures(int64_t lag, size_t limit);
    // The time in ms of the newest image request the last scheduling pass added;
    // -1 when it added none (requests still waiting from earlier passes do not count).
    int64_t NewestScheduledCaptureMs() const;
    void CaptureImages();

    // Days since the tip was last shown, across the turn of the year.
    static int MaintenanceDaysElapsed(int lastDay, int today);
    int32_t ShowMaintenanceTip(int today);

    // --- checks of the set-up that the stage view repeats
    // With a compensation mode set and no valid stiffness compensation in the
    // controller, asks whether to calibrate; Yes reports the calibration request
    // (kUiCalibrateStiffnessInSetup from the set-up, else kUiCalibrateStiffness).
    // Always false.
    bool CheckStiffnessCompensation(bool fromSetup);
    // For a protocol that controls an axis from image strain: without a
    // scientific camera the warning and -1, else the placing hint (once, unless
    // switched off) and 1. 0 without a controller, 1 for other protocols.
    int32_t CheckStrainFromImageSetup(const MultiSetProtocol& protocol);
    // A first camera that streams; one that is not a web camera.
    bool HasCamera() const;
    bool HasScientificCamera() const;
    // On a planar biaxial or uniaxial machine: a set controls one of the
    // controller's axes from image strain.
    bool UsesStrainFromImageControl(const MultiSetProtocol& protocol) const;

    // The peak velocity (um/s) that a set's stretch and recovery ramps need
    // on the axis (trapezoidal moves at the axis's acceleration for the run's
    // speed setting); -1 when a ramp cannot be made at all.
    static double ComputeRampPeakVelocity(const vtController& controller, int axis, double size,
                                          double magnitude, int32_t units, bool skipStretch,
                                          bool skipRecovery, double stretchDuration, double recoveryDuration);

    // --- the factory stiffness calibration's record
    // While collecting, each data row also appends axis 0's load, displacement
    // and contact sensor reading to the series; a row without a sensor reading
    // adds nothing, so the series stay parallel.
    SeriesRecorder& CollectedSeries() { return m_CollectedSeries; }
    // Registers a connected contact sensor while the hardware is up and no
    // test runs, under the first free id from `id`, and reads it with the
    // other accessories in place of any sensor read so far. False, keeping
    // nothing, while a test runs.
    bool AddDisplacementSensor(int32_t id, std::unique_ptr<KeyenceGT> sensor);
    // The sensor added last; null without one.
    KeyenceGT* DisplacementSensor() const { return m_DisplacementSensor; }
    // A fresh reading of the sensor the accessories read (um); NaN without one.
    double ReadDisplacementSensor();
    // Stops reading the added sensor, then disconnects and deletes it; while a
    // test runs it stays registered until the collection ends.
    void RemoveDisplacementSensor();

    // A test's run is under way (from its preparation to its end).
    bool IsRunActive() const { return m_RunActive.load(); }
    bool HasController() const { return m_Controller != nullptr; }
    bool IsPlanarBiaxialProduct() const;
    // The direction arrows of a live window's selection rectangle (its mode):
    // none (0) on the planar biaxial product, else along the primary axis as
    // the camera is mounted: 1 horizontal (orientation 0), 2 vertical.
    static int32_t ArrowModeFor(bool planarBiaxial, int32_t cameraOrientation);
    int32_t LiveWindowArrowMode() const
    {
        return ArrowModeFor(IsPlanarBiaxialProduct(), m_CameraOrientation);
    }
    bool IsSylvaranSystem() const;
    bool IsActuatorOutOfRange() const;
    // The rotary encoder is marked by a box dragged on the second live window:
    // true when that window exists and its box lacks a width or a height.
    bool IsRotaryEncoderUndefined() const;
    BiaxialRunContext* GetRunContext() const { return m_RunContext.get(); }
    vtController* Controller() const { return m_Controller; }
    const std::string& GetStopReason() const { return m_StopReason; }
    // The accessories whose link failed during the run, each as "<device> on
    // <port>: <fault>"; the test went on without them.
    std::vector<std::string> GetAccessoryFaults() const;
    bool HadWriteErrors() const { return m_WriteFailed.load(); }

private:
    friend class CMMVeTimerCallback;

    // --- The tick's steps, in the order Tick runs them (biaxial_tick.cpp).
    struct TickSamples
    {
        ControllerSample newest;
        int32_t received = 0;       // samples this tick brought
        int32_t queryStatus = 0;    // a failed query's link status, for the link check
        bool running = false;       // the newest sample's program or move table runs
        int64_t captureTimeMs = -1; // the newest image this tick asked for; -1 none
    };
    void StartLeadingForceStep();
    void StartNextForceStep();
    TickSamples TakeSamples();
    bool HasFirstSample(const ControllerSample& newest) const;
    // The wait for the first sample, bounded: true while the run goes on.
    bool AwaitFirstSample();
    void TrackLatency(const ControllerSample& newest);
    void CheckRangeLimits(const ControllerSample& newest);
    void AdvanceForceSteps(const TickSamples& in);
    int DueEntries(int32_t received) const;
    void StreamDueEntries(int32_t received);
    // False when a worker could not be started (the others still run).
    bool StartTickWorkers(TickSamples& in);
    void MeasureFromImages(const TickSamples& in);
    void WriteNewRows(int32_t received);
    // Waits for the workers; false, with the test stopped, when one never started.
    bool JoinTickWorkers(bool started);
    bool CheckFilesWritten();
    void CheckSampleStatus(const ControllerSample& newest);
    void CheckMoveTableStatus(const ControllerSample& newest);
    void CheckLinks(int32_t queryStatus);
    void EndProgram(const ControllerSample& newest);
    void CaptureLastImages();
    void DrawLastChartPoint(int32_t last);
    // Readout 49: the sample's phase, cycle, set and repeat.
    void ReportSampleStep(const ControllerSample& sample);

    // The controller's link failed: the stop with the link's fault.
    void StopOnLinkFailure(int32_t linkStatus);
    // Logs and reports, once each, the accessories whose link has failed.
    void ReportAccessoryFaults();
    // Stops the run from its own thread: `message` to the log, and as one
    // line, with the `detail` that names what failed, as the stop reason.
    void StopTest(int32_t reason, const std::string& message, const std::string& detail = {});
    // A new manual-control loop; false, with none made, once aborted.
    // m_JoyControlLock held.
    bool MakeJoyControl();
    // A run that cannot start: the log line, the reason (unless a stop gave
    // one), and the operator's message box.
    int32_t RefuseStart(const std::string& reason, const std::string& text);
    // -1; a device whose link failed while connecting is the reason, in the log too.
    int32_t RefuseBrokenLink();
    bool ApplyProgramLimits();
    // The size windows of the move table's motors.
    void ApplyMoveTableLimits();
    // The run's motors started, unless a stop came first (-1).
    int32_t StartMotors();
    void CheckGen2Status(const ControllerSample& sample);
    // The ended program's motions missed their times or forces: the operator is told.
    void ReportProtocolNotAchieved();
    // Stops the timer and the motors; `fromTick` when the tick itself stops.
    void StopMotion(bool fromTick);
    void SetEvent();
    // Records a file that could not be written (errno `error`): the test stops
    // at the next tick. Any thread.
    void ReportOutputFailure(const std::string& what, int error);
    // Ends a run that did not end by itself: the rows and phase timing up to
    // the newest sample, as far as they are due.
    void WriteRemainingRows();
    bool SaveImage(std::shared_ptr<const Image> frame, const std::filesystem::path& name);
    void AppendCaptureLog(const std::vector<CaptureRecord>& saved);
    void SendReadouts(const ControllerSample& sample);
    bool SendStep(MoveTableStep& step);
    void StreamEntries(int count);
    void ProduceChartPoints();
    int32_t AddChartPoint(int32_t position, int32_t halfWidth);
    void SendChartValues(const std::array<double, 15>& values);
    // The machine's stiffness compensation of a row (um, axes 0 and 1) and
    // whether the row's sizes and displacements are corrected by it.
    // The machine's own stiffness in a row, per axis in um; no number where
    // none is known (compensation off, another load cell's measurement, an
    // axis without one), so that its column stays empty.
    struct RowCompensation
    {
        std::array<double, 2> um{std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::quiet_NaN()};
        bool apply = false;
        // What sizes and displacements are corrected by: nothing where none is known.
        double Correction(size_t axis) const
        {
            return apply && axis < um.size() && std::isfinite(um[axis]) ? um[axis] : 0.0;
        }
    };
    RowCompensation ComputeCompensation(const std::array<double, 3>& loads) const;
    void StrainControlStep(uint32_t t, int64_t captureTimeMs, ControllerSample sample);
    void JoinStrainControl();
    // Every marker axis' image strain to 0 on the controller.
    void ResetImageStrain();
    Display* SecondLiveWindow() const;
    void ShowProfileBox();
    // The spring loads of the spring variant from the sample and the profile.
    void UpdateSpringLoads(const ControllerSample& sample);
    // A tick's spring measurement: frame, profile, loads, sent to the controller.
    void MeasureSpring(const ControllerSample& sample, int timeMs);
    // A tick's line width along the profile columns of the first camera's frame.
    void MeasureProfileWidth(const ControllerSample& sample, int timeMs);
    void WriteColumnValue(std::string& row, const ControllerSample& sample,
                          const std::array<double, 3>& loads, const RowCompensation& compensation,
                          const OutputColumn& column);
    // The columns of the whole row (time, cycle, status...) and those of an
    // axis (sizes, loads, strains); false for a column of the other kind.
    bool WriteRowColumnValue(std::string& row, const ControllerSample& sample, const OutputColumn& column);
    bool WriteAxisColumnValue(std::string& row, const ControllerSample& sample,
                              const std::array<double, 3>& loads, const RowCompensation& compensation,
                              const OutputColumn& column);
    // The data link's line when a sample begins a new cycle, set or pass of a
    // set that sends one; empty otherwise.
    std::string NextLinkLine(const ControllerSample& sample);

    const Clock& m_Clock;
    Camera* m_Camera = nullptr;
    Camera* m_Camera2 = nullptr;
    CImageLoader m_ImageLoader;
    std::atomic<double> m_LiveSizeX{-1};
    std::atomic<double> m_LiveSizeY{-1};
    vtController* m_Controller = nullptr;
    int32_t m_ChartSampleIndex = 0;
    int32_t m_SampleIndexBase = 0;
    std::unique_ptr<CMMVeTimerCallback> m_TimerCallback;
    std::unique_ptr<CMultimediaTimer> m_Timer;
    std::unique_ptr<BiaxialRunContext> m_RunContext;
    // How the run context's samples tell their step: chosen with the context
    // at the set-up, by how the controller runs a test.
    std::unique_ptr<SampleReader> m_SampleReader;
    const SampleReader& Reader() const;
    std::unique_ptr<TickWorkers> m_TickWorkers;
    // The first camera as the manual-control loop snaps it; outlives the loop.
    std::unique_ptr<ManualControlCamera> m_Snapshots;
    std::unique_ptr<CJoyControlVeltrane> m_JoyControl;
    // The accessories' readings while the hardware is up; null without any.
    // Replaced from the GUI thread when a sensor is added: users take a copy.
    std::shared_ptr<AccessoryReadings> Readings() const;
    void ReplaceReadings(KeyenceGT* sensor);
    mutable std::mutex m_ReadingsLock;
    std::shared_ptr<AccessoryReadings> m_Readings;
    KeyenceGT* m_DisplacementSensor = nullptr;
    int32_t m_DisplacementSensorId = kNotPresentId;
    SeriesRecorder m_CollectedSeries;
    void RecordSeries(const ControllerSample& sample, const std::array<double, 3>& loads);
    CLabviewDevice* m_DataLink = nullptr;
    int64_t m_LinkCycle = -1;
    int m_LinkSet = -1;
    int m_LinkRepeat = -1;
    std::mutex m_JoyControlLock;
    std::array<double, 6> m_StartPositions{};
    int m_TimerPeriodMs = 0;
    int m_GenSetIndex = 0;
    int64_t m_GenCycleIndex = 0;
    bool m_GenPaused = false;
    int m_PhaseLastSet = -1;
    int64_t m_PhaseLastCycle = -1;
    int32_t m_PhaseLastPhase = -1;
    int m_ChartLastSet = -1;
    int64_t m_ChartLastCycle = -1;
    int32_t m_ChartRefreshId = 1;
    FileWriteFunction m_FileWrite;
    RunOutputFile m_DataFile;
    RunOutputFile m_PhaseTimingFile;
    RunOutputFile m_CaptureLogFile;
    RunOutputFile m_MoveTableLogFile;
    bool m_EndRowWritten = false;
    std::mutex m_WriteFailureLock;
    std::string m_WriteFailure; // what could not be written first, and why
    std::atomic<bool> m_AbortRequested{false};
    // The strain-control placing hint is still to be shown.
    std::atomic<bool> m_ShowStrainControlHint{true};
    std::mutex m_EventLock;
    std::condition_variable m_EventSignal;
    bool m_EventSet = false;
    bool m_Finished = false;
    std::atomic<bool> m_RunActive{false};
    // Sticky from the first stop to the collection's end; set under m_EventLock.
    std::atomic<bool> m_StopRequested{false};
    // The controller as Stop may use it from another thread, and the stops
    // using it now: the devices are disconnected only after them.
    std::atomic<vtController*> m_StoppableController{nullptr};
    std::mutex m_StopMotionLock;
    std::condition_variable m_StopMotionDone;
    int m_StopsInMotion = 0;
    std::atomic<bool> m_TestEnded{false};
    // Written by the strain-control step, read by the tick.
    std::array<std::atomic<double>, 6> m_ImageStrain{};
    // Loads computed from positions on spring axes, sent with their strain.
    std::array<std::atomic<double>, 6> m_ComputedLoad{};
    LiveMarkerTracker m_MarkerTracker;
    RunOutputFile m_TrackingPointsFile;
    // Set while a strain-control step runs, from its start to its last action.
    std::atomic<bool> m_StrainControlBusy{false};
    std::atomic<int64_t> m_SkippedStrainSteps{0};
    // The line widths of the last profile (tick thread), their mean and the
    // first mean of the test (read by the chart worker too).
    std::vector<double> m_ProfileWidths;
    std::atomic<double> m_ProfileWidth{0};
    std::atomic<double> m_ProfileReferenceWidth{0};
    bool m_ProfileReferenceSet = false;
    ImageProfileAnalyzer m_ProfileAnalyzer;
    std::unique_ptr<Image> m_Image;  // the first camera's frame of the width measurement
    std::unique_ptr<Image> m_Image2; // the second camera's frame of the spring profile
    double m_NextRowIndex = 0;
    std::string m_StopReason;
    mutable std::mutex m_AccessoryFaultLock;
    std::vector<int32_t> m_FaultedAccessories;
    std::vector<std::string> m_AccessoryFaults;
    std::atomic<bool> m_WriteFailed{false};
    std::atomic<bool> m_WriteFailureReported{false};
};

} // namespace orbisk
