#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace emulators {

// One step of a downloaded test program (0x1D frames).
struct Gen2ProgramStep
{
    char code = 0;
    std::vector<double> args;
};

// The machine behind the second-generation controller: motors that move at
// speed inside their travel and windows, a spring-like specimen that turns
// positions into raw load counts, load ramps, the sample queue and the step
// program. Everything is in controller units: motor counts and raw loads.
class Gen2Machine
{
public:
    static constexpr int kMotors = 6;
    static constexpr int32_t kTravelLow = 0;
    static constexpr int32_t kTravelHigh = 2000000;

    struct Motor
    {
        int32_t counter = 365000;
        int32_t target = 365000;
        bool moving = false;
        double speed = 0.0; // counts per ms
        double carry = 0.0; // fraction of a count not yet moved
        int direction = 0;  // jog: +1 / -1, 0 when moving to a target
        bool atLimit = false;
    };
    struct Window
    {
        bool enabled = false;
        int32_t low = 0;
        int32_t high = 0;
    };
    struct Ramp
    {
        bool active = false;
        int32_t target = 0;
        int direction = 0;
        int64_t endMs = 0;
    };

    std::array<Motor, kMotors> motors;
    std::array<Window, kMotors> positionWindows;
    std::array<Window, kMotors> loadWindows;
    std::array<Ramp, kMotors> ramps;

    // The specimen: raw load = zero + stiffness x (counter - rest) while attached.
    bool specimenAttached = true;
    double stiffness = 0.01; // raw counts per motor count
    std::array<int32_t, kMotors> rest{365000, 365000, 365000, 365000, 365000, 365000};
    std::array<double, kMotors> rawZero{};

    int32_t motionStatus = 0;  // configuration value 3; 6 after a load-window stop
    int32_t statusBits = 0;    // configuration value 9: 0x20 position window, 0x40 load window
    uint32_t sampleStatus = 0; // raw status bits every sample carries (a fault to report)

    // Sample production.
    int axisCount = 2;
    bool temperatureWord = false;
    int16_t temperature = 3700;
    double sampleRateHz = 1000.0; // the model sets it from configuration value 8
    double timeScale = 1.0;       // emulated ms per real ms
    size_t queueLimit = 65535;
    size_t RecordSize() const;

    // Micrometres per motor count (the motor scale over 256): how the program's
    // displacements become counts.
    std::array<double, kMotors> umPerCount{2.5 / 256, 2.5 / 256, 2.5 / 256, 2.5 / 256, 2.5 / 256, 2.5 / 256};

    // Strain from image control: the strain (%) of each axis as last measured
    // in the camera's frames and sent to the controller; an axis whose segment
    // is in that mode (2) moves so that it follows the commanded strain.
    std::array<double, kMotors> imageStrain{};
    double imageLoopGain = 2.0;           // per second, on the strain error
    double imageLoopMaxCountsPerMs = 512; // 5 um/ms: the loop's speed bound

    // Program.
    std::vector<Gen2ProgramStep> program;
    std::map<int, double> registers;
    bool programOpen = false;

    void Advance(int64_t nowMs);
    bool Busy() const;
    int32_t RawLoad(int motor) const;
    double SpeedOfCode(int code) const;
    void MoveTo(int motor, int32_t target, int speedCode);
    void Jog(int motor, int direction, int speedCode);
    void StopAll();
    void StartRamp(int motor, int64_t nowMs, int32_t timeMs, int32_t rawTarget);
    // The program starts with the next sample, which shows it running.
    void RunProgram();
    bool ProgramRunning() const { return m_Running || m_StartPending; }
    void RestartSampling();

    size_t Pending() const { return m_Queue.size(); }
    size_t MaxPending() const { return m_MaxPending; }
    // The oldest `count` records, taken from the queue.
    std::string Drain(size_t count);
    // The newest `count` records, the queue left as it is.
    std::string Newest(size_t count) const;

private:
    void MoveMotor(int index, double elapsedMs);
    void ProduceSample();
    void StepProgram(double elapsedMs);
    void StartProgram();
    void RunSteps();
    struct Segment;
    void QueueSegment(int axis, const Segment& segment);
    void SegmentStarted(int axis);
    // Moves the displacement-controlled axes along their present segments.
    void MoveProgramAxes(double elapsedMs);

    std::deque<std::string> m_Queue;
    size_t m_MaxPending = 0;
    uint32_t m_SampleCounter = 0;
    int64_t m_LastMs = -1;
    double m_SampleDebt = 0.0;

    // A timed part of the program on one axis; an axis runs its segments in
    // order, all axes at once, and a wait step holds the program until the
    // axis has none left.
    // A stretch or recovery of an axis in displacement control moves it from
    // where the segment begins: to the cycle's start plus the set's
    // displacement, or back to the start.
    struct Segment
    {
        double leftMs = 0.0;
        uint8_t phase = 0;
        int mode = -1; // 0 displacement; -1 a hold, rest or preload
        int function = 0;
        int units = 0;
        double magnitude = 0.0;
    };
    struct Motion
    {
        bool active = false;
        double from = 0.0; // counts
        double to = 0.0;
        int function = 0;
        double strain = 0.0; // the true-strain exponent of the move
        double durationMs = 0.0;
        double elapsedMs = 0.0;
    };
    std::array<Motion, kMotors> m_Motions{};
    // An axis in strain-from-image control: the commanded strain follows its
    // segments; the motor moves by the commanded change and by the gain times
    // the error of the measured strain.
    struct ImageLoop
    {
        bool active = false;
        double commanded = 0.0; // %
        double from = 0.0;
        double to = 0.0;
        int function = 0;
        double durationMs = 0.0;
        double elapsedMs = 0.0;
        double position = 0.0; // counts, with the fraction not yet moved
    };
    std::array<ImageLoop, kMotors> m_ImageLoops{};
    void MoveImageLoop(size_t axis, double elapsedMs);
    std::array<double, kMotors> m_StartUm{};     // the program's start positions ('3' steps)
    std::array<int32_t, kMotors> m_BaseCounts{}; // the counters where the program started
    std::array<std::deque<Segment>, kMotors> m_Segments;
    bool m_Running = false;
    bool m_StartPending = false;
    size_t m_Pc = 0;
    // Program steps run at most in one tick.
    static constexpr int kStepsPerTick = 10000;
    // What each sample reports of the program: the phase axis 0 is in, the
    // set, the cycle within the set and the pass over all sets (from 1; the
    // last one stays after the program ends).
    static constexpr uint8_t kNoPhase = 5;
    uint8_t m_Phase = kNoPhase;
    uint8_t m_SetByte = 0;
    uint16_t m_Cycle = 0;
    bool m_CycleSeen = false;
    uint16_t m_Pass = 0;
};

} // namespace emulators
