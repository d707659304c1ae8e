#pragma once

#include "cameras/specimen_size_source.h"
#include "collections/biaxial_run_context.h"
#include "collections/collection.h"
#include "collections/multimedia_timer.h"
#include "images/image_loader.h"
#include "platform/clock.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace orbisk {

class CJoyControlVeltrane;
struct Gen2Program;
class vtGen2;

// UI callback code of the notice that test data could not be written.
constexpr int kUiDataWriteError = 90;
class CMMVeTimerCallback;

// An output text file of a run, written from more than one thread.
struct RunOutputFile
{
    std::ofstream stream;
    std::mutex lock;
    // Writes `text`, flushes and reports whether it reached the file.
    bool Write(const std::string& text);
};

// The collection of the motion-and-load testers (collection type 16): the
// controller, the sampling timer, the move table and the sample ring of a run,
// and the files a test writes.
class CollectVeltraneBiaxial : public Collection, public SpecimenSizeSource
{
public:
    static constexpr int kTimerPeriodMs = 50;
    // End codes beside those of the tick: stopped by the operator, and a start
    // that never saw a sample.
    static constexpr int32_t kEndStoppedByOperator = -1;

    explicit CollectVeltraneBiaxial(const Clock& clock = SteadyClock::Instance());
    ~CollectVeltraneBiaxial() override;

    int32_t Initialize() override;
    int32_t Setup() override;
    int32_t Start() override { return 1; }
    int32_t Run(bool* restart) override;
    int32_t Finish() override;
    void Stop() override;

    // --- requests into the controller command word (nothing without a controller)
    void RequestMoveToSize();
    void RequestZeroPositionCalibration();
    void RequestMoveToCentre();
    void RequestMoveToLoad();
    void RequestTestStart();
    // Jogs (speed 0 stops): false when not posted, for a jog code out of range or
    // while a pending stop or test start holds the word; the caller posts again
    // so that a stop is never lost. A stop of the same jog as the pending one is
    // taken. Without a controller nothing moves: true.
    [[nodiscard]] bool RequestJog(int jogCode, int32_t speed, uint8_t direction, uint8_t flag);
    void RequestSystemCalibration();
    [[nodiscard]] bool RequestJogAxis(int32_t axis, int32_t speed, uint8_t direction, uint8_t flag);

    // --- a sample read through the move table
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

    // --- move table
    int32_t BuildMoveTable();
    int32_t GenerateSetCycle(int set, int64_t cycle, int pass, double& x, double& y, double fx, double fy);
    int32_t GetStepCount(int32_t functionA, int32_t functionB, int64_t durationMs, int32_t phaseType) const;
    int32_t GetStepFactor(int32_t function) const;
    static uint8_t GetAxisFlags(int32_t xMode, int32_t yMode);
    static double DisplacementToStrainPercent(double size, double displacement, int32_t function);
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
    bool OpenDataFile();
    std::filesystem::path DataFilePath() const;
    std::filesystem::path LogPath(const std::string& suffix) const;
    void WriteDataRows(int32_t from, int32_t end);
    bool IsRowDue(const ControllerSample& sample, const ControllerSample& previous, double& due,
                  int kind) const;
    void WritePhaseTimingRow(int set, int64_t cycle, int32_t phase, double startTime, double dataTime,
                             uint32_t repeat);
    void WriteImageCaptureLog();

    // The simulated camera draws the specimen at this size.
    bool GetSpecimenSizeUm(double& sizeX, double& sizeY) const override;
    int32_t ScheduleImageCaptures(int64_t lag, size_t limit);
    void CaptureImages();

    // Days since the tip was last shown, across the turn of the year.
    static int MaintenanceDaysElapsed(int lastDay, int today);
    int32_t ShowMaintenanceTip(int today);

    bool HasController() const { return m_Controller != nullptr; }
    bool HasGen2Controller() const;
    bool IsPlanarBiaxialProduct() const;
    bool IsSylvaranSystem() const;
    bool IsActuatorOutOfRange() const;
    BiaxialRunContext* GetRunContext() const { return m_RunContext.get(); }
    vtController* Controller() const { return m_Controller; }
    const std::string& GetStopReason() const { return m_StopReason; }
    bool HadWriteErrors() const { return m_WriteFailed.load(); }

private:
    friend class CMMVeTimerCallback;

    void StopTest(int32_t reason, const std::string& message);
    bool PrepareGen2Controller(vtGen2& gen2);
    void CheckGen2Status(const ControllerSample& sample);
    void ReportGen2ProtocolNotAchieved(vtGen2& gen2);
    // A second-generation sample belongs to the test while its program runs.
    static bool IsGen2TestSample(const ControllerSample& sample);
    void StopMotion();
    void SetEvent();
    void ReportOutputFailure(const std::string& what);
    void SendReadouts(const ControllerSample& sample);
    bool SendStep(MoveTableStep& step);
    void StreamEntries(int count);
    void ProduceChartPoints();
    int32_t AddChartPoint(int32_t position, int32_t halfWidth);
    void SendChartValues(const std::array<double, 15>& values);
    void WriteColumnValue(std::string& row, const ControllerSample& sample,
                          const std::array<double, 3>& loads, const OutputColumn& column, char separator);
    void SaveImage(std::shared_ptr<const Image> frame, const std::filesystem::path& name);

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
    std::unique_ptr<CJoyControlVeltrane> m_JoyControl;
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
    RunOutputFile m_DataFile;
    RunOutputFile m_PhaseTimingFile;
    std::atomic<bool> m_AbortRequested{false};
    std::mutex m_EventLock;
    std::condition_variable m_EventSignal;
    bool m_EventSet = false;
    bool m_Finished = false;
    std::atomic<bool> m_RunActive{false};
    bool m_StopRequested = false; // since the run began its preparation; under m_EventLock
    std::atomic<bool> m_TestEnded{false};
    std::array<double, 6> m_ImageStrain{};
    double m_ProfileWidth = 0;
    double m_ProfileReferenceWidth = 0;
    double m_NextRowIndex = 0;
    std::string m_StopReason;
    std::atomic<bool> m_WriteFailed{false};
    std::atomic<bool> m_WriteFailureReported{false};
};

} // namespace orbisk
