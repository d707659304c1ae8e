#pragma once

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace orbisk {

class KeyenceGT;
class ThorTempControlTC200;

// The readings of a test's temperature controller and contact displacement
// sensor, taken on a thread of their own every period: a slow serial answer
// never holds up the sampling tick, which takes the newest values. A value is
// NaN before its first reading, after one that failed, and while a reading
// has waited longer than kLateMs for its answer: a device that stops
// answering gives no value rather than its last.
class AccessoryReadings
{
public:
    static constexpr int kPeriodMs = 100;
    static constexpr int kLateMs = 300;

    // Either device may be absent (null); the devices must outlive the readings.
    AccessoryReadings(ThorTempControlTC200* temperature, KeyenceGT* sensor, int periodMs = kPeriodMs);
    ~AccessoryReadings();
    AccessoryReadings(const AccessoryReadings&) = delete;
    AccessoryReadings& operator=(const AccessoryReadings&) = delete;

    // The first readings are taken before Start returns.
    void Start();
    void Stop();

    bool HasTemperature() const { return m_Temperature != nullptr; }
    bool HasSensor() const { return m_Sensor != nullptr; }
    // Degrees Celsius.
    double Temperature() const { return m_LastTemperature.Get(); }
    // Micrometres.
    double Displacement() const { return m_LastDisplacement.Get(); }
    // A fresh reading of the sensor (um), taken between the periodic ones so
    // that the two never share the link; NaN without a sensor. Any thread.
    double ReadDisplacementNow();

private:
    void ReadAll();
    void Loop();
    // A device's newest value and when the reading under way began (-1: none).
    struct Value
    {
        std::atomic<double> value{NAN};
        std::atomic<int64_t> askedMs{-1};
        double Get() const;
        template <typename Read> double Take(Read read);
    };

    ThorTempControlTC200* m_Temperature;
    KeyenceGT* m_Sensor;
    int m_PeriodMs;
    std::mutex m_ReadLock; // one reading of the devices at a time
    Value m_LastTemperature;
    Value m_LastDisplacement;
    std::thread m_Thread;
    std::mutex m_StopLock;
    std::condition_variable m_StopSignal;
    bool m_StopRequested = false;
};

} // namespace orbisk
