#pragma once

#include "collections/collection.h"
#include "collections/multimedia_timer.h"
#include "collections/run_output_file.h"
#include "collections/tick_workers.h"
#include "images/image_loader.h"
#include "platform/clock.h"
#include "tracking/ncc_tracker.h"
#include "tracking/point.h"
#include "tracking/search_param.h"

#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {

class CJoyControlVeltraneTamplor;
class CNubrenta;
class CRaddsController;
class KeyenceGT;
class PiezoXYZ;
class SnapshotSettingsEditor;
class ThorTempControlTC200;
class vtGen2;
class CollectVeltraneTamplor;

// Reads the heater of the piezo-only rig on the collection's timer.
class CVuroTimerCallback final : public CMultimediaTimerCallback
{
public:
    explicit CVuroTimerCallback(CollectVeltraneTamplor* collection) : m_Collection(collection) {}
    bool OnTick() override;

private:
    CollectVeltraneTamplor* m_Collection;
};

// The manual request word of the micro-compression set-up loop and the jog
// fields that go with it; the views write them, the manual-control loop
// carries them out.
struct MicroManualRequest
{
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kEndManualControl = 4;
    static constexpr int32_t kSnapImages = 5;
    static constexpr int32_t kCalibratePiezo = 6;
    static constexpr int32_t kReadPositions = 10;
    static constexpr int32_t kMoveBetweenPresets = 11;
    static constexpr int32_t kExerciseAxes = 12;
    static constexpr int32_t kHold = 16;

    std::atomic<int32_t> word{kNone};
    std::atomic<int32_t> jogSpeed{0};
    std::atomic<uint8_t> jogDirection{0};
    std::atomic<int32_t> presetFrom{0};
    std::atomic<int32_t> presetTo{0};
};

// The micro-scale compression test (collection type 17): a thin force beam is
// pressed against the specimen. A motion device moves the beam's base, camera
// 1 follows the beam's tip by template tracking, and the force is the beam's
// stiffness times its bending (base minus tip displacement).
//
// The hardware kind tells the three rigs apart: 0 the micro-tester controller
// moves the base; 1 the stage controller (sub-kind 1) or a piezo controller
// (sub-kind 2) beside the stage controller; 2 a piezo controller alone.
class CollectVeltraneTamplor final : public Collection
{
public:
    static constexpr int32_t kKindUnknown = -1;
    // Tip-search shifts and the base moves of one step are held to these.
    static constexpr double kMaxSearchShiftPx = 300.0;
    static constexpr double kMaxStepMoveUm = 100.0;
    // A tracked tip whose picture matches worse than this is no tip.
    static constexpr double kTipAcceptance = 0.8;
    // A piezo calibration jog that has not moved the sensor this far by the
    // time-out is stopped.
    static constexpr double kCalibrationTravelUm = 500.0;
    static constexpr int kCalibrationTimeoutMs = 10000;

    explicit CollectVeltraneTamplor(const Clock& clock = SteadyClock::Instance());
    ~CollectVeltraneTamplor() override;

    // Chooses the kind and sub-kind from the devices of the hardware.
    void DetectHardwareKind();
    int32_t GetHardwareKind() const { return m_HardwareKind; }
    int32_t GetHardwareSubKind() const { return m_HardwareSubKind; }

    int32_t Initialize() override;
    int32_t Setup() override;
    int32_t Start() override;
    // Runs the protocol set by set; 1 at its end, -1 when stopped or aborted
    // (the motors are released either way).
    int32_t Run(bool* restart) override;
    // A row a step at most: the micro tester steps 15 times a second, the stage and piezo rigs 5.
    double RowRateLimitHz() const override { return m_HardwareKind == 0 ? 15.0 : 5.0; }
    int32_t Finish() override;
    void Stop() override;
    // The same with how the test ended and why, unless it is ending already
    // (a fault's reason stands).
    void Stop(int32_t endCode, const std::string& reason);
    bool IsAbortRequested() const { return m_AbortRequested.load(); }
    // The test is closing: a set-up, run or manual-control loop under way
    // ends at once and none starts again.
    void Abort();
    // After a run: the output files close (the devices stay connected).
    // Once a run; later calls do nothing.
    void EndTest();
    // After a run, until the test closes: the manual-control loop on the
    // calling thread, so the operator can still move the rig.
    void RunManualControlAfterTest();

    // --- the specimen
    // The starting size along the compression axis (um), from the test's
    // specimen dimensions; not positive while unknown.
    void SetSpecimenSize(double micrometres) { m_SpecimenSize = micrometres; }
    bool IsSpecimenSizeKnown() const { return m_SpecimenSize > 0 && std::isfinite(m_SpecimenSize); }
    // Empty when every set can be resolved; else why the test cannot start
    // (no set, a set in % while the specimen size is unknown).
    std::string CheckProtocolUnits() const;

    // --- measurement
    // k = 3 E I / L^3 from the beam entry of the parameters (mN per um), computed at the
    // first call and kept.
    double BeamStiffness();
    static double BeamStiffnessOf(const CollectionParameters& parameters);
    // The finest move of the beam's base along the axis (um); 0 when the rig
    // moves it continuously (the tester's jogs).
    double BaseStepUm(int32_t axisCode) const;
    // The sets whose tolerance is finer than a step of the base can keep,
    // each as the warning told before the run.
    std::vector<std::string> ToleranceWarnings() const override;
    void UpdateTipDisplacements();
    void ReadBaseDisplacements();
    void UpdateForces();
    void CaptureSensorZeros();
    // The tester's motor is cleared as a run starts, and its base is counted
    // from where the motor stands then.
    void ZeroTesterBase(CNubrenta& tester);
    void SetUpTracking();
    // One tracking step of the beam tip from `start` (reference image) near
    // the present point shifted by `shift` pixels along the axis' direction.
    // 1; -1 when the tip is lost (TipLostReason says why) and the tracked
    // point stays where it was.
    int32_t TrackPoint(int32_t axisCode, const orbisk::Point& start, double shift, const Image& reference,
                       const Image& current);
    // Why the last tracking lost the tip (it left the image or its search
    // box, or its picture matched poorly); empty when it found it.
    const std::string& TipLostReason() const { return m_TipLost; }
    // Finds the tip in `image` by its picture (the reference image at the
    // start point): the better of its match near where it was and its best
    // match anywhere in the image. False, with TipLostReason, when it is not
    // there.
    bool FindTip(const Image& image);
    // The zero of the forces at idle: the tip's picture taken under the
    // live window's tracking box, and the base read where it stands.
    void ZeroAtTip();
    // One measurement at idle, from the manual-control loop: the tip
    // followed in a new frame with the box on it, the base read, and the
    // force reported as a run's rows report it (blank while the tip is not
    // in view or the base cannot be read). A box the operator moved is a new
    // zero, there.
    void MeasureAtIdle();
    // Clamps a tip-search shift (px) and a base step (um) to their bounds; a
    // value that is not a number becomes 0.
    static double LimitSearchShift(double shift);
    static double LimitStepMove(double micrometres);
    // The live window's box on the tracked tip.
    void ShowTrackedPoint();
    // The heater of the tester or stage, at most once a second.
    void ReadTemperatureEverySecond();
    // One point of every chart series: Z arguments for series number 1, X
    // arguments for the others, each chosen by the chart's units. 1.
    int32_t SendChartValues(double timeMs, double zForce, double zDisplacement, double zAbsolute,
                            double xForce, double xDisplacement, double xAbsolute, double temperature);
    // The base of the axis (um toward the specimen since the run began):
    // measured by a sensor or the stage, else the sum of the moves sent.
    double BaseDisplacement(int32_t axisCode) const;
    double MeasuredValue(int32_t zMode, int32_t axisCode);
    double TipDisplacement(int32_t axisCode) const;
    double SetPointError(int32_t zMode, int32_t axisCode, double setPoint);
    double BaseMoveToTarget(int32_t zMode, int32_t axisCode, double target, double deformationRatio);
    // 1 done; -1 when the rig has no sensor or motion device for it, or a
    // jog or move failed (the message says which).
    int32_t CalibratePiezo();
    // Whether the rig has what CalibratePiezo needs: the Z sensor and a
    // motion device other than the stage alone.
    bool CanCalibratePiezo() const { return m_ZSensor && m_MotionDevice && m_HardwareSubKind != 1; }
    // Whether the stage controller drives every axis (its positions, presets
    // and exercise are offered then).
    bool StageDrivesAllAxes() const { return m_HardwareKind == 1 && m_HardwareSubKind == 1; }
    void AdviseOnBeam();

    // --- output
    bool OpenDataFile(const std::filesystem::path& testFilePath);
    void WriteDataRow(int set, int repetition, int32_t phase, double timeMs);
    void WritePhaseTimingRow(int set, int repetition, int32_t phase, double timeMs);
    void WriteDeformationRatioRow(int64_t timeMs, double ratio);
    void WriteTrackingPointRow(const orbisk::Point& point, int64_t timeMs);
    std::string ImageFileName(double timeMs, bool secondCamera) const;
    // How the test's files are written: the disk by default.
    void SetFileWriteFunction(FileWriteFunction write) { m_FileWrite = std::move(write); }
    bool HadWriteErrors() const { return m_WriteFailed.load(); }
    // The rows' values as the files write them.
    std::string FormatPlainRow(int set, int repetition, int32_t phase, double timeMs) const;
    std::string FormatShearRow(int set, int repetition, int32_t phase, double timeMs) const;
    static double RoundTemperature(double degrees);
    static std::string PhaseName(int32_t phase);
    std::filesystem::path LogPath(const std::string& suffix) const;

    // --- phases
    // Why a run ended early: a move would have taken the beam's base beyond
    // the rig's travel (the report's actuator stroke limit).
    static constexpr int32_t kEndTravel = 5;
    // Why a run ended early: test data could not be written (the disk may be
    // full), as the biaxial collection says it.
    static constexpr int32_t kEndWriteFailed = 9;
    // Why a run ended early: no worker thread could be started.
    static constexpr int32_t kEndWorkerNotStarted = 10;
    // Why a run ended early: the link of a device it moves or measures with
    // failed (the report's controller error, as on the biaxial machines).
    static constexpr int32_t kEndLinkFault = 6;
    // Why a run that went to its end is no success: the force of a hold left
    // the set's tolerance.
    static constexpr int32_t kEndNotHeld = 11;
    // Why a run ended early: the beam's tip was not found as it started, or
    // lost; its force is then unknown, and the base goes back to where the
    // run began.
    static constexpr int32_t kEndTipLost = 12;
    // Why a run that went to its end is no success: the force of a release
    // did not come back under its release level.
    static constexpr int32_t kEndNotReleased = 13;
    // How far the beam's base may move either way from where it stood as the
    // run began (um), unless the rig's travel is set.
    static constexpr double kDefaultBaseTravelUm = 5000.0;
    void SetBaseTravel(double micrometres) { m_BaseTravelUm = micrometres; }
    double GetBaseTravel() const { return m_BaseTravelUm; }
    // What one phase of a set does.
    struct PhaseArguments
    {
        int32_t axisCode = 3;
        int32_t zMode = 0;
        int set = 0;
        int repetition = 0;
        double start = 0;
        double target = 0;
        double duration = 0;
        int32_t phase = 1;
        double dataHz = 0, previousDataHz = 0, imageHz = 0, previousImageHz = 0;
        int32_t zFunction = 0;
        double tolerance = 0;
        bool tolCorOver = false;
    };
    // Which steps of a phase write a row (or save images): every
    // loop rate / frequency steps; a set that records nothing still gets one
    // at its start when the set before it recorded.
    struct SampleSchedule
    {
        int next = 0;
        bool Due(int step, double loopRate, double hz, double previousHz);
    };
    // How the step workers' threads are started; a test makes it fail.
    void SetThreadStarter(ThreadStarter starter) { m_StartThread = std::move(starter); }
    // What a step worker runs for a job handed to it: the job itself unless a
    // test puts it in a wrapper (that times it).
    using StepJobWrapper = std::function<std::function<void()>(std::function<void()>)>;
    void SetStepJobWrapper(StepJobWrapper wrap) { m_WrapStepJob = std::move(wrap); }
    const std::string& GetStopReason() const { return m_StopReason; }
    // The accessories whose link failed during the run, each as "<device> on
    // <port>: <fault>"; the test went on without them.
    std::vector<std::string> GetAccessoryFaults() const;
    // The sample slots the run skipped because it fell behind its pace: their
    // rows and images are missing. Any thread.
    int64_t GetLostSampleSlots() const { return m_LostSampleSlots.load(); }
    // True when a device the run moves or measures with has lost its link:
    // the run is then stopped with the device and the fault as its reason.
    // An accessory's failed link (a heater of its own) is reported once.
    bool CheckRigLinks();
    // The first device the run moves or measures with whose link failed; null when none.
    Device* FailedRigDevice() const;

    // Velocity control (the micro tester): one phase at the loop rate. 1
    // done, -2 stopped.
    int32_t RunPhase(const PhaseArguments& a);
    static double SetPointAt(double begin, double end, double from, double to, double t, int32_t function);
    double FeedbackOutput(double firstStepCommand, double setPoint, double measured, int32_t phase,
                          int32_t zMode, int step);
    // Makes the base-to-tip gain estimate fresh for a run, or carries it into
    // the next phase.
    void StartGainEstimate();
    void UpdateGainEstimate(double value);
    // The value a phase controls, in um: the tip's displacement, or in the
    // force modes the beam's bending.
    double ControlledValueUm(int32_t zMode, int32_t axisCode) { return SetPointError(zMode, axisCode, 0.0); }
    // Where the base and the controlled value stood as a phase began.
    struct GainOrigin
    {
        double baseUm = 0, valueUm = 0;
    };
    // The base's travel for each um the controlled value moved since
    // `from`, as the rig answered: what a set point's rate asks of the base.
    // The gain estimate until the value has moved enough to tell, and never
    // beyond what a deformation ratio allows.
    double BaseGainSince(const GainOrigin& from, int32_t zMode, int32_t axisCode);
    // The velocity the motor is given: 0 for a value that is no number, else
    // held to the controller's range.
    static double SafeVelocity(double umPerSecond);
    // Moves to the next sample slot on the grid of the loop rate and sleeps
    // until it; PaceStepSkipping also skips slots more than 30 ms past,
    // counting and logging them as lost.
    void PaceStep(int& counter);
    void PaceStepSkipping(bool sleep, int& counter);
    // Logs the run's lost sample slots, if any, as it ends.
    void TellLostSampleSlots() const;

    // Relative moves (the stage and piezo rigs): 1 done, -2 stopped;
    // HoldPhase 2 for a duration of 0.
    int32_t RampPhase(const PhaseArguments& a);
    int32_t StepPhase(const PhaseArguments& a);
    int32_t HoldPhase(const PhaseArguments& a);
    int32_t TakeClosingSample(int32_t axisCode, int set, int repetition);
    // The steps of a phase of `duration` s at the loop rate: (int)(duration x rate).
    int StepCount(double duration) const;
    // The share of the remaining distance a ramp moves at `step` of `steps`.
    static double RampStepDistance(double remaining, int step, int steps);
    // In the force modes: the base move (um, positive away from the specimen)
    // that takes the force part of the way to `setPoint`, by how the force
    // answered the moves of the last samples. The share stays short of the
    // whole way, so an actuator that moves more than it is told, or a
    // specimen stiffer than the last samples showed, does not carry the
    // force past its set point.
    double ForceCorrection(int32_t axisCode, double setPoint);
    // Notes the first sample of a hold in a force mode, over its whole
    // length, whose force is out of the set's tolerance; the run then ends
    // with kEndNotHeld and says where.
    void CheckForceHeld(const PhaseArguments& a);
    // The force (uN) a move phase that unloads must come back under: its
    // target force and tolerance in a force mode; in displacement mode, for a
    // release to where the run began or beyond, the beam bent by no more than
    // the set's tolerance. None for a phase that loads, or a partial release
    // in displacement mode (no force is known for it).
    std::optional<double> ReleaseLevel(const PhaseArguments& a);
    // A phase that unloads is judged by the force the rig measures: from its
    // start until the next move phase or the run's end, a sample must find
    // the force under its release level. The first release whose force never
    // came back under it ends the run with kEndNotReleased and says where.
    // ExpectRelease at the start of every move phase (it finishes the release
    // before), JudgeRelease at every sample, FinishRelease at the run's end.
    void ExpectRelease(const PhaseArguments& a);
    void JudgeRelease();
    void FinishRelease();
    void MoveBase(int32_t axisCode, double micrometres);
    void UpdateDeformationRatio(int32_t axisCode);

    // --- manual control
    MicroManualRequest& ManualRequest() { return m_ManualRequest; }
    CJoyControlVeltraneTamplor* JoyControl() const { return m_JoyControl.get(); }

    // --- devices of the rig (null when it has none)
    Device* MotionDevice() const { return m_MotionDevice; }
    Device* StageDevice() const { return m_StageDevice; }
    Device* TemperatureDevice() const { return m_TemperatureDevice; }
    KeyenceGT* ZSensor() const { return m_ZSensor; }
    KeyenceGT* XSensor() const { return m_XSensor; }
    Camera* FirstCamera() const { return m_Camera; }

    // Measured state (um, force value); tests and the phase loops read it.
    double m_ZTip = 0, m_XTip = 0, m_ZBase = 0, m_XBase = 0;
    double m_ZCommandedBase = 0, m_XCommandedBase = 0, m_ZForce = 0, m_XForce = 0;
    double m_ZSensorZero = 0, m_XSensorZero = 0;
    double m_PixelsPerMicron = 1.0;
    double m_MaxBeamDeflection = 0;
    std::atomic<double> m_Temperature{-1.0};
    double m_SampleTimeMs = 0;
    double m_TdrSum = 0;
    int32_t m_TdrCount = 0;
    // Control state of the phases.
    double m_LoopRate = 15.0;
    int m_SampleCount = 0;
    std::atomic<int64_t> m_LostSampleSlots{0};
    double m_VelocityCommand = 0, m_GainEstimate = 2.0, m_FeedbackIntegral = 0;
    double m_DeformationRatio = 0.5, m_PreviousDeformationRatio = 0.5;
    double m_InitialRatioDisp = 0.85, m_InitialRatioForce = 0.15;
    double m_LastMove = 0, m_MoveResidual = 0;
    // The force's answer to the base (uN per um of commanded base toward the
    // specimen), and the last samples' force and commanded base it is learnt from.
    double m_ForceResponse = 0;
    std::deque<std::pair<double, double>> m_ResponseSamples;
    std::string m_HoldFault;
    std::string m_ReleaseFault;
    std::vector<double> m_MoveHistory;
    orbisk::Point m_TrackedPoint, m_PreviousTrackedPoint, m_StartPoint;
    std::vector<orbisk::Point> m_PointHistory;
    CSearchParam m_SearchParams;

private:
    friend class CVuroTimerCallback;

    void AssignDeviceRoles();
    void AttachLiveWindows();
    // The run's scale of the camera: its zoom's times the camera's.
    void UpdatePixelsPerMicron();
    // Whether the base of the Z axis is measured (sensor, stage or tester
    // positions), not only counted from the moves sent.
    bool HasMeasuredBase() const { return m_HardwareSubKind == 1 || m_ZSensor; }
    // The stage's own positions, where its jogs took it.
    void RefreshStagePositions();
    // The zeros of the base: the stage's positions and the sensors' readings.
    void ReadBaseZeros();
    // Where the tip's picture matched near (x, y) within the half-axes
    // (image units), in pixels; or why that is no tip.
    struct TipMatch
    {
        orbisk::Point point;
        std::string lost;
    };
    TipMatch MatchTipNear(const Image& reference, const Image& current, const orbisk::Point& start, double x,
                          double y, double halfX, double halfY);
    // The tip is where it matched (TipLostReason empty), or lost (the tracked
    // point stays); true when found.
    bool TakeTipMatch(const TipMatch& match);
    // The tip's picture under the live window's tracking box, where the
    // operator placed it.
    void TakeTipPicture();
    // The run ends at once: the tip was lost (or not found as it started).
    void EndRunTipLost(const std::string& when);
    // After a lost tip: the base back to where the run began, away from the
    // specimen, bounded by the rig's travel and time; told in the reason.
    void MoveBaseBack();
    void SendTemperatureSetPoint();
    // The temperature of the rig's heater; NaN when it gave none.
    double ReadTemperature(bool notify);
    void MakeImageNamePrefixes();
    void MakeRunFolders() const;
    // A new manual-control loop, unless the test is closing or (in the
    // set-up) stopped.
    bool MakeJoyControl(bool afterTest);
    void RunManualControl();
    // The operator's start is taken: the program's pre-start step accepts it
    // and every set can be resolved; else (told) manual control goes on.
    bool ReadyToStart();
    // The tester's live windows show live video again.
    void ResumeLiveDisplays();
    // The run's parts around its phases.
    // One set with its repetitions; `starts` are the displacement and force
    // start values of the X axis and of the Z axis, carried to the next set.
    int32_t RunSet(int set, std::array<double, 4>& starts);
    int32_t DispatchMove(const PhaseArguments& a);
    int32_t DispatchHold(const PhaseArguments& a);
    int32_t AbortRun();
    // A stopped run's phase timing ends with an End row at its last data
    // row, as a finished run's does.
    void WriteStoppedEndRow();
    void ReleaseMotors();
    // The devices' links in the run's mode, or back out of it.
    void SetRunLinks(bool running);
    void ReportPhase(int32_t phase, int repetition, int set);
    // True when the base of the axis stays in the rig's travel after moving
    // `advanceUm` toward the specimen; else the run stops with the reason.
    bool BaseStaysInTravel(int32_t axisCode, double advanceUm);
    // Ends the run at the next step with `code` and `reason`, unless it is
    // ending already; the reason goes to the log too.
    void StopRun(int32_t code, const std::string& reason);
    // -1; a device whose link failed while connecting ends the test with it.
    int32_t RefuseBrokenLink();
    void CommandVelocity(int32_t axisCode, double umPerSecond, bool stop);
    // One sample of the relative-move phases; -2 when stopped.
    // A correction sample takes `sampleTimeMs` as its time.
    int32_t TakeMoveSample(const PhaseArguments& a, double shift, bool updateRatio, bool row, bool images,
                           std::optional<double> sampleTimeMs = std::nullopt);
    // The step's tracking-point row and images, each on its worker; false
    // when a worker could not be started.
    bool SaveStepImages();
    bool StartChartWorker();
    bool StartWorker(TickWorker& worker, std::function<void()> work);
    void JoinStepWorkers();
    // Ends the workers' threads after their jobs (the test's end).
    void StopStepWorkers();
    std::array<TickWorker*, 7> StepWorkers();
    void SaveImageWorker(const Image& image, const std::string& name);
    int32_t CalibrateMicroTesterAxis(CNubrenta& tester, int axisCode, KeyenceGT& sensor, const char* upWord,
                                     const char* downWord);
    int32_t CalibratePiezoChannels(PiezoXYZ& piezo);
    // A reading of the sensor; NaN when it gave none.
    static double Reading(KeyenceGT& sensor);
    void ReportOutputFailure(const std::string& what, int error);
    bool WriteRow(RunOutputFile& output, const std::string& suffix, const std::string& header,
                  const std::string& row);
    // The specimen's size less the tip's displacement; empty while the size is unknown.
    std::string CurrentSizeField() const;

    const Clock& m_Clock;
    int32_t m_HardwareKind = kKindUnknown;
    int32_t m_HardwareSubKind = 0;
    Device* m_MotionDevice = nullptr;
    Device* m_StageDevice = nullptr;
    Device* m_TemperatureDevice = nullptr;
    KeyenceGT* m_ZSensor = nullptr;
    KeyenceGT* m_XSensor = nullptr;
    Camera* m_Camera = nullptr;
    Camera* m_Camera2 = nullptr;
    Display* m_VideoWindow = nullptr;
    Display* m_VideoWindow2 = nullptr;
    std::unique_ptr<Image> m_ReferenceImage;
    std::unique_ptr<Image> m_Image;
    std::unique_ptr<Image> m_Image2;

    std::atomic<bool> m_AbortRequested{false};
    std::atomic<bool> m_Closing{false};
    bool m_Finished = false;
    // The run's output was ended (EndTest); a new run clears it.
    std::atomic<bool> m_TestEnded{false};
    int64_t m_NextTemperatureRead = 0;
    double m_SpecimenSize = -1.0;
    double m_BaseTravelUm = kDefaultBaseTravelUm;
    double m_BeamStiffness = 0;
    bool m_BeamStiffnessComputed = false;
    CNCCTracker m_Tracker;
    std::string m_TipLost;
    // The tip's picture was taken: it can be found.
    bool m_TipPictureTaken = false;
    // The release under way, until a sample finds its force under the level.
    struct PendingRelease
    {
        PhaseArguments phase;
        double level = 0;
        double lastForce = 0;
    };
    std::optional<PendingRelease> m_PendingRelease;

    MicroManualRequest m_ManualRequest;
    std::mutex m_JoyControlLock;
    std::unique_ptr<CJoyControlVeltraneTamplor> m_JoyControl;
    std::unique_ptr<CVuroTimerCallback> m_TimerCallback;
    std::unique_ptr<CMultimediaTimer> m_Timer;

    // Workers of a phase step, threads kept for the run (at 15 steps a second a
    // thread started per job costs more than the job): one job at a time each,
    // so two workers of one kind never write the same file or image together,
    // joined before the next job and before the files close.
    ThreadStarter m_StartThread;
    StepJobWrapper m_WrapStepJob;
    TickWorker m_TrackWorker, m_RowWorker, m_ChartWorker, m_PointRowWorker, m_SaveWorker, m_Capture2Worker,
        m_Save2Worker;
    // Reads the X sensor while the step reads the Z sensor.
    TickWorker m_XSensorWorker;
    std::string m_StopReason;
    mutable std::mutex m_AccessoryFaultLock;
    std::vector<std::string> m_AccessoryFaults;
    bool m_GainFresh = true;
    std::array<double, 3> m_GainRing{};
    int m_GainNext = 0, m_GainWritten = 0;
    CImageLoader m_ImageLoader;

    FileWriteFunction m_FileWrite;
    RunOutputFile m_DataFile;
    RunOutputFile m_PhaseTimingFile;
    RunOutputFile m_DeformationRatioFile;
    RunOutputFile m_TrackingPointFile;
    int m_LastRowSet = -1;
    int32_t m_LastRowPhase = -1;
    int m_LastRowRepetition = 0;
    double m_LastRowTimeMs = 0;
    std::atomic<bool> m_WriteFailed{false};
    std::atomic<bool> m_WriteFailureReported{false};
};

// What a run that lost sample slots warns of: how many, and that their rows
// are missing.
std::string LostSampleSlotsText(int64_t slots);

} // namespace orbisk
