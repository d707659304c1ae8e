#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace emulators {

// The machine behind the first-generation controller: four motors (4-7) that
// move at their velocity inside their windows and travel, a spring specimen
// that turns each axis's size into raw load counts, the move table that runs
// timed entries, force control, and the 100 Hz samples that "0?S" drains.
// Controller units: motor steps, sizes in um, raw loads.
class Gen1Machine
{
public:
    static constexpr int kMotors = 4;
    static constexpr double kTravelLow = 0.0;
    static constexpr double kTravelHigh = 2000000.0;
    static constexpr int kSamplePeriodMs = 10;
    static constexpr int kEntryBytes = 11;

    struct Window
    {
        bool enabled = false;
        int32_t low = 0;
        int32_t high = 0;
    };
    struct Motor
    {
        double position = 365000.0; // physical steps
        int32_t offset = 0;         // counter = position + offset
        double target = 365000.0;   // physical
        bool moving = false;
        int jog = 0; // +1 / -1 while jogging
        int direction = 0;
        int32_t velocity = 4000;
        bool homing = false;
        int32_t homeCount = 365000;
        Window window;
        int32_t Counter() const;
    };
    struct Entry
    {
        uint8_t flags = 0;
        int32_t targetX = 0;
        int32_t targetY = 0;
        uint16_t durationMs = 0;
    };

    std::array<Motor, kMotors> motors;
    int axisCount = 2;
    double scale = 0.165;      // um per step ("0R")
    double speedScale = 1.0;   // steps per ms for a velocity value of 1000
    double homeEnd = 100000.0; // physical position of every motor's home end
    double timeScale = 1.0;    // emulated ms per real ms

    // The specimen: raw load = zero + stiffness x (axis steps - rest), where
    // the axis steps are the sum of the physical positions of its motors.
    bool specimenAttached = true;
    double stiffness = 0.02;
    std::array<double, 2> rest{730000.0, 730000.0};
    std::array<double, 2> rawZero{0.0, 0.0};

    // What "0Z" told: the sizes at that moment and the step sums then.
    std::array<double, 2> zeroSize{0.0, 0.0};
    std::array<double, 2> zeroSteps{730000.0, 730000.0};

    int capacityBytes = 4400;
    int temperatureTenths = 370;

    // Force control.
    std::array<int, 2> forceModes{};
    std::array<int32_t, 2> forceTargets{};
    int32_t forceTolerance = 1;
    bool forceActive = false;
    double forceSpeed = 2.0; // um per ms at full error

    void Advance(int64_t nowMs);
    // A move: the motor runs at its velocity to the counter value.
    void MoveTo(int motor, int32_t counter);
    void MoveBy(int motor, int32_t steps);
    void Jog(int motor);
    void Stop(int motor);
    void StopAll();
    void Home(int motor, int32_t counter);
    void SetCounter(int motor, int32_t counter);
    bool Idle(int motor) const;

    double AxisSteps(int axis) const;
    double Size(int axis) const;
    double RawLoad(int axis) const;
    void SetZero(int32_t sizeX, int32_t sizeY);

    // Move table. Once started, entries run as they come; an entry flagged
    // last (0x40) ends a run, and a run that finds no entry waits (underflow).
    bool AddEntry(const Entry& entry);
    void StartTable();
    // "0N": a new run's samples count from 0; older ones are dropped.
    void RestartSamples();
    // Drops the entries and ends the run and force control ("0Q").
    void StopTable();
    int FreeBytes() const;
    bool TableRunning() const;
    size_t EntriesHeld() const { return m_Table.size(); }
    size_t EntriesStarted() const { return m_EntriesStarted; }

    // Samples.
    void Capture(int count);
    // The "0?S" reply: header and the records waiting, at most as many as a
    // 4096-byte reply holds; `longRecords` for firmware 1500 and above.
    std::string Drain(bool longRecords);
    size_t Pending() const { return m_Samples.size(); }
    void StartForceControl();
    void HaltAxis(int axis);
    uint16_t Status() const { return m_Status; }

private:
    struct Sample
    {
        int32_t x = 0;
        int32_t y = 0;
        int16_t rawX = 0;
        int16_t rawY = 0;
        uint8_t image = 0;
        uint16_t counter = 0;
    };
    void MoveMotors(double elapsedMs);
    void RunTable(double elapsedMs);
    void RunForceControl(double elapsedMs);
    // False when a window or the travel kept a motor from its share.
    bool SetAxisSize(int axis, double size);
    void ProduceSample();
    int MotorOfAxis(int axis, int which) const { return axis * 2 + which; }

    int64_t m_LastMs = -1;
    double m_SampleDebt = 0.0;
    bool m_Sampling = false;
    int m_CapturesLeft = 0;
    std::deque<Sample> m_Samples;
    uint16_t m_Counter = 0;
    uint16_t m_Status = 0;
    uint8_t m_Image = 0;           // the running entry's number from 1, 7 bits
    uint32_t m_EntriesStarted = 0; // since the table was cleared

    std::deque<Entry> m_Table;
    bool m_Armed = false;
    bool m_AwaitingMore = false;
    bool m_EntryActive = false;
    Entry m_Entry;
    double m_EntryElapsed = 0.0;
    std::array<double, 2> m_EntryStart{};
    int m_Settled = 0;
};

} // namespace emulators
