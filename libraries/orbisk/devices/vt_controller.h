#pragma once

#include "devices/control_loops.h"
#include "devices/controller_axis.h"
#include "devices/controller_command.h"
#include "devices/controller_request.h"
#include "devices/controller_sample.h"
#include "devices/device.h"
#include "devices/load_cell_record.h"
#include "devices/motion_settings.h"
#include "devices/program_axis_limits.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace orbisk {

struct Gen2Program;

// Whom the controllers' messages tell the user to contact.
inline constexpr const char* kSupportContact = "Veltrane technical support";

// The calibration state after a bound tripped (no contact, too long).
constexpr int32_t kCalibrationError = 4;

// Outcome of a preload: every ending has its own result.
enum PreloadResult : int
{
    kPreloadDone = 0,
    kPreloadRangeLimit = 2,
    kPreloadStrokeLimit = 3,
    kPreloadTimeExceeded = 4,
};

// The base of the motion and load controllers: the axis table, the load cells,
// direction signs, motion settings, the command word through which other threads
// hand work to the manual-control loop, and the controller operations. Units:
// loads in mN, sizes and positions in um, times in ms.
class vtController : public Device
{
public:
    static constexpr int kMaxAxes = 6;
    static constexpr int kMotorCount = 10;

    vtController();

    // --- Controller operations. Integer results are 0 for success unless said otherwise.
    virtual int UpdateTemperatureSetPoint() = 0;
    // Appends the pending samples to the ring at `ringIndex` (advanced, wrapping).
    virtual int QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int& moveTableCount,
                             bool renumber) = 0;
    virtual int CalibrateZeroPosition() = 0;
    virtual int MeasureSystemStiffness() = 0;
    virtual int MoveToSize(double sizeA, double sizeB, int option1, int option2, int option3) = 0;
    // Why the controller itself would refuse a move to these sizes (um), told
    // before it is asked; empty when it would try.
    virtual std::string MoveToSizeRefusal(double, double) const { return {}; }
    // Micrometres per step of the motor.
    virtual int GetMotorScale(int motor, double& scale) = 0;
    virtual int SetPositionOrigins() = 0;
    virtual int StopMotor(int motor) = 0;
    // Enabled, the controller keeps the motor (jog code 4 to 7) between the two sizes.
    virtual int SetSizeWindow(int motor, bool enable, int32_t lowerSize, int32_t upperSize) = 0;
    virtual int SetHoldPositions(int flag, int32_t xMinus, int32_t xPlus, int32_t yMinus, int32_t yPlus) = 0;
    virtual int HoldPositions(int flag) = 0;
    virtual int GetPositions(int32_t& first, int32_t& second) = 0;
    virtual int ResetActuators(double positionA, double positionB) = 0;
    virtual int MoveMotorTo(int motor, double position) = 0;
    virtual int SetZeroOffsets(int32_t first, int32_t second) = 0;
    virtual int SetExternalSyncPulse() = 0;
    virtual int GetMoveTableCount(int& count) = 0;
    virtual int GetTemperature(float& temperature) = 0;
    virtual int ApplyMotionSettings(int flag) = 0;
    virtual void RunMotors(int flag) = 0;
    // The longest wait for a reply byte while a run reads the controller: a
    // silent link ends the run within a second, and a reply that a busy
    // computer delays a little does not.
    static constexpr int kRunReplyTimeoutMs = kStopReplyTimeoutMs;
    virtual int StopAllMotors() = 0;
    virtual int ResetAll() = 0;
    // The raw count that corresponds to the load on the axis.
    virtual double ForceToRaw(int axis, double load) = 0;
    virtual int ZeroLoadCells() = 0;
    virtual double CalibrateSpringX() = 0;
    virtual double CalibrateSpringY() = 0;
    // Averaged loads over `samples`; also reports them to the UI.
    virtual int ReadForces(double& first, double& second, double& third, int samples) = 0;
    // Jogs the motor at the speed; 0 stops it.
    virtual void JogMotor(int motor, int32_t speed, uint8_t direction, uint8_t pair) = 0;
    // JogMotor with the jog speed and flags of `request` (13 to 16).
    virtual void Jog(const ControllerRequest& request) = 0;
    // Jogs axis 1 when the axis selector of `request` (25) is non-zero, else axis 0.
    virtual void RepeatJog(const ControllerRequest& request) = 0;
    virtual int SetCalibrationFactor(int axis, double factor) = 0;
    virtual int Preload() = 0;
    virtual void SetCurrentSize(double size) = 0;
    virtual void CheckLoadCellCalibration() = 0;
    virtual bool HasStiffnessCompensation() = 0;
    virtual double GetStiffnessCompensation(int axis, double load) = 0;
    // True when the controller corrects its displacements with a factory
    // stiffness-compensation table of its own.
    virtual bool HasStiffnessCompensationTable() const { return false; }
    virtual int ApplyFactoryStiffnessCompensation() = 0;
    // The planar tester's frame gives under load beside the load cells: um
    // per load unit that its data rows add to the correction; 0 elsewhere.
    virtual double GetFrameCompliance() const { return 0.0; }
    // The stiffness compensation mode (SystemCompensation) a test file starts
    // with on this controller, before its own section sets one.
    virtual int32_t GetDefaultSystemCompensation() const { return 0; }

    // --- Move table: the run feeds the controllers without a program of their
    // own entry by entry (the second generation runs a downloaded program and
    // takes none of these). 0 success; -1 where the controller has no move table.
    virtual int WriteMoveTableEntry(MoveTableEntry) { return -1; }
    // How many more entries the table takes now.
    virtual int GetMoveTableRoom(int& entries) { return GetMoveTableCount(entries); }
    // A force-controlled entry as it is streamed: true when the controller
    // took it at once; false when it starts it only once its moves are done
    // (StartForceStep, then).
    virtual bool OfferForceEntry(const MoveTableEntry&) { return false; }
    // Starts the force-controlled step of the entry.
    virtual int StartForceStep(const MoveTableEntry&) { return ApplyMotionSettings(0); }
    // The step reached its target and the entries after it are streamed.
    virtual int EndForceStep() { return 0; }
    // The first entries are streamed: the table is made ready to run.
    virtual int ArmMoveTable() { return 0; }
    virtual int StopMoveTable() { return 0; }

    // --- Controllers that run a test program of their own, downloaded before
    // the run (the second generation), rather than a move table fed entry by entry.
    virtual bool RunsDownloadedProgram() const { return false; }
    // The X and Y positions (um) where the program started or a preload ended, as
    // the samples told; 0 where there is no program.
    virtual std::array<int32_t, 2> GetProgramStartPositions() const { return {0, 0}; }
    // After the program ended: bit 13 set when displacements missed their times,
    // bit 14 when forces were not achieved; -1 where the controller cannot tell.
    virtual int32_t ReadProgramMotionFlags() { return -1; }
    // The program's lines for these axes from these start positions (um); none
    // where it cannot be sent or the controller runs no program.
    virtual std::vector<std::string> BuildTestProgram(int /*axes*/, const Gen2Program& /*program*/,
                                                      const std::vector<double>& /*startPositions*/)
    {
        return {};
    }
    // Sends the program; 0 when the controller took it.
    virtual int DownloadTestProgram(int /*axes*/, const Gen2Program& /*program*/,
                                    const std::vector<double>& /*startPositions*/)
    {
        return -1;
    }
    // The origins and the bounds of each axis for the program's run (with
    // `zeroFirstAxes`, X and Y count from where they stand); false when the
    // controller did not take them all.
    virtual bool ApplyProgramLimits(const std::vector<ProgramAxisLimits>& /*limits*/, bool /*zeroFirstAxes*/)
    {
        return false;
    }

    // --- Strain from image control, on the controllers that close an axis'
    // displacement loop on it (the second generation); nothing on the others.
    // The image-measured value of an axis, a second value (the load of a
    // spring axis) and the test time in ms. 0 sent; -1 not sent (a value that
    // is no number).
    virtual int SendImageStrain(int /*axis*/, double /*measured*/, double /*second*/, int /*timeMs*/)
    {
        return 0;
    }
    // A new strain reference was taken for the axis: the markers as they stand are its 0.
    virtual int ConfirmImageReference(int /*axis*/) { return 0; }
    // True once after the controller took new reference positions from its
    // samples (its program started, or a preload ended): the strain reference
    // is to be taken again.
    virtual bool TakeReferenceTaken() { return false; }
    // The positions (um) of axes 0 and 1 where the controller first started a
    // program since it connected; 0 where it keeps none.
    virtual std::array<int32_t, 2> GetReferencePositions() const { return {0, 0}; }
    // Image pixels per image unit of the controller's image measurements; 1 where it keeps none.
    virtual double GetImageScale() const { return 1.0; }

    // True while the machine's emergency stop is pressed, on the controllers
    // that tell (the second generation); a run does not start then.
    virtual bool IsEmergencyStopPressed() { return false; }
    // The positions (um) of the axes as they stand: every axis' motor on the
    // controllers that read them one by one (the second generation), else X
    // and Y as GetPositions tells them.
    virtual std::vector<double> ReadAxisPositions();
    // Starts the stream of samples afresh: its indices count from the run's
    // start. Nothing for the controllers that are asked for their samples.
    virtual int RestartSampling() { return 0; }
    // The position and load loops of each axis, on the controllers whose loops
    // the hardware options tune (the second generation); none elsewhere.
    virtual std::span<AxisLoops> GetControlLoops() { return {}; }
    virtual std::span<const AxisLoops> GetControlLoops() const { return {}; }
    // Whether the hardware options keep the force-control gains of the
    // controller's preload (PreloadSettingsEx2) and its motors' idle current
    // (IdleCurrent): the first generation uses them; the others keep neither.
    virtual bool UsesForceControlGains() const { return false; }
    virtual bool UsesIdleCurrent() const { return false; }
    // Whether a test keeps the axis table the controller reported in its
    // Logs folder (_AxisInfo.log): the second generation's axes come from the
    // controller itself.
    virtual bool KeepsAxisInfoLog() const { return false; }
    // A simulated controller starts with its actuators at these positions (um);
    // a real one stands where it stands. -1 for positions it refuses.
    virtual int SetSimulatedPositions(double /*x*/, double /*y*/) { return 0; }

    // Request 2: zero the pressure sensor. Only the second generation can; the
    // others return false and the request stays pending.
    virtual bool ZeroPressureSensorRequest() { return false; }
    // Request 17: the first generation's system calibration; nothing elsewhere.
    virtual void PerformSystemCalibration() {}
    // Reads the positions and sends them to the UI (codes 50 and 51); without a
    // callback nothing is stored. Returns the error of the position read.
    virtual int ReportPositions();
    // False only for a second-generation axis whose motor is a stepper the controller drives.
    virtual bool IsNonStepperAxis(int axis) const;
    // Above 0 when a heater with its temperature channel is fitted (read when
    // the controller is initialised); 0 for machines without one.
    virtual int GetHeaterValue() const { return 0; }
    // Whether the motor moves with a partner (an opposed pair of actuators);
    // only the second generation tells.
    virtual bool HasPairedMotor(int /*motor*/) const { return false; }
    // The motor records of the second generation, by axis: whether any were
    // read, the record's scale (its maximum velocity is scale x 1000 um/s) and
    // the acceleration (um/s^2) that an acceleration code picks from its rate
    // table (0 where it has none). Other controllers keep no motor records.
    virtual bool HasMotorRecords() const { return false; }
    virtual double GetMotorRecordScale(int /*axis*/) const { return 0.0; }
    virtual double GetMotorRecordRate(int /*axis*/, int /*code*/) const { return 0.0; }
    // The pressure regulator of an axis channel: its unit code and capacity;
    // 0 when read. Controllers without such channels fail (-1).
    virtual int GetAuxiliarySettings(int /*motor*/, int32_t& /*value*/, double& /*scale*/) { return -1; }

    // The wait for each reply byte (20 s on a machine; tests use less).
    void SetByteTimeoutMs(int ms) { m_ByteTimeoutMs = ms; }
    // The wait that controllers made from now on start with: tests whose
    // controller the collection loader makes shorten it (0 restores 20 s).
    static void SetDefaultByteTimeoutMs(int ms);
    // Bounds of the loops that wait on the controller or drive an actuator.
    void SetMotionTimeoutMs(int ms) { m_MotionTimeoutMs = ms; }

    // --- Command word. Posters may be any thread; the manual-control loop executes.
    // A pending stop (request 12, or a jog with speed 0 not yet executed) is never
    // overwritten: such a post is refused with false and the caller may post again.
    bool PostRequest(int32_t code);
    // Jog request 13 to 16: the jog fields are stored before the code.
    bool PostJogRequest(int32_t code, int32_t speed, uint8_t direction, uint8_t pair);
    // Jog request 25 for axis 0 (selector 0) or axis 1.
    bool PostAxisJogRequest(int32_t axisSelector, int32_t speed, uint8_t direction, uint8_t pair);
    int32_t GetCommandWord() const { return m_CommandWord.load(std::memory_order_acquire); }
    // The posted request with its jog fields, read as one under the posters' lock.
    ControllerRequest GetRequest() const;
    // Clears the word only when it still holds `executed`; a request posted
    // meanwhile stays. True when cleared.
    bool ClearCommandWord(int32_t executed);
    // Clears a jog only while it is still the posted one: a later post of the
    // same code (a stop, say) stays. True when cleared.
    bool ClearJogRequest(const ControllerRequest& executed);

    // The loop ran the jog of that generation: a jog stop posted with it is done.
    void AcknowledgeJog(uint32_t generation);
    bool HasPendingStop() const;

    bool IsManualHold() const { return m_ManualHold.load(); }
    void SetManualHold(bool on) { m_ManualHold.store(on); }

    // --- Holds of the manual-control loop, taken by the dialogs that command the
    // controller themselves. Counted: the first holder posts the hold request
    // (24); the last release clears the word only while it still holds 24. While
    // held, any other post is refused except a jog stop, which always passes: the
    // loop executes it, and the holder posts the hold again (RepostHold).
    void AcquireHold();
    void ReleaseHold();
    // Posts 24 again unless the word holds it; false when nothing holds or the
    // post was refused (a jog stop still pending).
    bool RepostHold();
    int GetHoldCount() const { return m_HoldCount.load(); }

    // --- Axis table and its labels.
    int GetAxisCount() const { return static_cast<int>(m_Axes.size()); }
    // True when the axis table came from the controller itself (the set editors
    // of the second generation need it); a default table is not read.
    virtual bool IsAxisTableRead() const { return false; }
    // Table kind 2 uniaxial, 3 Sylvaran, anything else biaxial.
    void BuildDefaultAxisTable(int tableKind);
    double GetAxisDirection(int index) const;
    // Stores -1.0 for a negative sign, else +1.0.
    void SetAxisDirection(int index, double sign);
    // The signs differ from those the test was opened or last saved with.
    bool AxisDirectionsChanged() const;
    // The motion settings differ from those the settings lines gave, or the
    // last save kept.
    bool PreloadSettingsChanged() const { return m_MotionSettings != m_LoadedMotionSettings; }
    // A template now holds the signs and motion settings: they are no change.
    void MarkSettingsSaved();
    // 1000 when the axis shows mm (positions) or N (loads), else 1: displays divide by it.
    double GetAxisPositionScale(int axis) const;
    double GetAxisLoadScale(int axis) const;
    std::string GetAxisLoadLabel(int axis) const;
    std::string GetAxisPositionLabel(int axis) const;
    std::string GetSignConventionText(int axis) const;
    std::string GetSignConventionHeading(int axis) const;
    bool WriteAxisInfoLog(const std::filesystem::path& path) const;
    bool ReadAxisInfoLog(const std::filesystem::path& path);

    // --- Small shared helpers.
    int GetSampleRate() const;
    // The acceleration code of axis 0 (its low byte), which selects the motors' rates of a run.
    int GetSpeedSetting() const { return m_MotionSettings.acceleration[0] & 0xFF; }
    int GetLoadDecimals(int axis) const;
    int CountPressureSensors() const;
    int FindPressureSensor() const;
    // The measured system stiffness (um/N) of the load cell fitted; no number
    // when it was measured with another one (or never).
    double GetSystemStiffnessCompensation() const;
    static bool IsValidLoadCellFactor(double value) { return value >= 5.0 && value <= 100.0; }
    void ParseFirmwareRevision();
    // Whether every identification line read is text; a line that is not
    // marks the link garbled, as a link at another rate or carrying noise answers.
    bool IdentificationReadable();
    // Connecting takes hundreds of exchanges and a run waits half a second
    // for a reply: a controller slower than this to answer, on average,
    // would hold the connect for minutes and then fail the run.
    static constexpr int kSlowReplyMs = 500;
    // Whether `exchanges` exchanges begun at `since` (the link's reply clock)
    // took longer than kSlowReplyMs each, on average; if so the link's fault
    // is that its replies are too slow to connect.
    bool RepliesTooSlow(int64_t since, int exchanges);
    // Asks for the first identification line again: a link that garbles
    // from some point on answers another.
    bool ConfirmLink() override;
    int SetSizeWindowAll(bool enable, int32_t lowerSize, int32_t upperSize);
    void ClearJogState();

    // --- The machine, from the process-wide codes.
    static bool IsPryllox();
    static bool IsTorvanel();
    static bool IsAnyTorvanel();
    static bool IsTorvanelPlus();
    static bool IsSylvaran();
    static bool IsSystemType8();
    bool IsSylvaranLoadCell() const;
    bool IsSylvaranSpring() const;

    // --- State that collections, views and dialogs read and set.
    std::vector<std::string> m_IdentificationLines;
    int32_t m_CapacityLimitFlag = 0;
    std::array<int32_t, 6> m_CapacityLimits{10, 10, 5, 0, 0, 0}; // N
    bool m_DefaultTable = false;
    std::vector<ControllerAxis> m_Axes;
    int32_t m_FirmwareRevision = 1300; // revision x 1000
    std::array<LoadCellRecord, kMaxAxes> m_LoadCells{};
    int32_t m_CompensationLoadCellSerial = 0;
    float m_SystemStiffnessCompensation = 0.0f; // um/N
    double m_TemperatureSetPoint = 37.0;        // degrees Celsius
    double m_LastTemperature = 0.0;
    std::array<int32_t, kMotorCount> m_MotorJogSpeed{};
    std::array<uint8_t, kMotorCount> m_MotorJogging{};
    std::array<uint8_t, kMotorCount> m_MotorJogDirection{};
    // The link status: 0 good, a Serial result after a failed exchange, or
    // kErrorReplyStatus after the controller answered with an error.
    static constexpr int32_t kErrorReplyStatus = 1024;
    int32_t m_LinkStatus = 0;
    bool m_PositionsValid = false;
    MotionSettings m_MotionSettings;
    MotionSettings m_ActiveMotionSettings;
    MotionSettings m_LoadedMotionSettings; // as read from the settings lines or last saved
    int32_t m_TemplateHardwareVersion = 1;
    double m_SpringConstant = -1.0;             // reference spring of the spring calibration; -1 none
    double m_ReferenceSize = 26.7;              // mm the zero-position calibration assigns
    std::atomic<int32_t> m_CalibrationState{0}; // 0 running or not run, 1 done, 2 aborted, 3 at capacity
    std::array<int32_t, 2> m_LastReportedPositions{};
    std::array<double, 2> m_LastMeanLoads{};
    int32_t m_IdleCurrent = 0;
    int32_t m_SyncPulseDivisor = -1;
    int32_t m_ThreadsPerInch = 1;
    static constexpr int32_t kMaxThreadsPerInch = 1000;
    bool m_IgnoreLoadCellErrors = false;
    std::array<double, kMaxAxes> m_AxisDirections{1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    // As the test file gave them or a template last kept them.
    std::array<double, kMaxAxes> m_AppliedAxisDirections{1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    bool m_AllowCompressionTestModes = false;
    bool m_NoHeater = false;
    bool m_NoExternalSync = false;
    bool m_NoErrors = false;          // the set editors check nothing (a second-generation setting)
    std::atomic<bool> m_Abort{false}; // a dialog stops a running measurement
    double m_SizeOffset = 53500.0;    // um
    int32_t m_HomePosition = 1000000;
    double m_MinimumSize = -1.0; // um; -1 none yet
    int32_t m_SampleRateCode = 0;

protected:
    // The settings block both generations share: the items of the first line
    // (words a generation has of its own go to `own`, which may choose the axis
    // table kind) and the preload lines after it, which end in the look-ahead token.
    using OwnSettingsItem =
        std::function<void(const std::string& word, std::istream& values, int& tableKind)>;
    void ReadControllerSettings(std::istream& in, std::string& token, const OwnSettingsItem& own);
    // The first line's items as the generation writes them, and the "PreloadEx" line.
    struct SettingsItemsWritten
    {
        bool axisTableAndIdleCurrent = false; // "UniAxial" and "IdleCurrent"
        bool noErrors = false;
    };
    void WriteControllerSettings(std::ostream& out, const SettingsItemsWritten& items) const;
    // Asks the controller for identification line `line` into `text`: 0, or
    // the exchange's failure. A controller without a link asks nothing (-1).
    virtual int QueryIdentificationLine(int /*line*/, std::string& /*text*/) { return -1; }

    int m_ByteTimeoutMs;
    int m_MotionTimeoutMs = 120000;

private:
    // With the post mutex held: whether a post of `code` may replace the word.
    bool PostAllowed(int32_t code, bool jogStop) const;
    bool PostJog(int32_t code, int32_t axisSelector, int32_t speed, uint8_t direction, uint8_t pair);

    mutable std::mutex m_PostMutex; // posters, and the loop when it takes a request

    std::atomic<int32_t> m_CommandWord{kCommandNone};
    std::atomic<int32_t> m_JogSpeed{0};
    std::atomic<uint8_t> m_JogDirection{0};
    std::atomic<uint8_t> m_JogPair{0};
    std::atomic<int32_t> m_JogAxisSelector{0};
    std::atomic<uint32_t> m_JogGeneration{0};
    std::atomic<uint32_t> m_UnexecutedJogStop{0}; // generation of a jog stop not yet run; 0 none
    std::atomic<bool> m_ManualHold{false};
    std::atomic<int> m_HoldCount{0}; // changed under m_PostMutex
};

} // namespace orbisk
