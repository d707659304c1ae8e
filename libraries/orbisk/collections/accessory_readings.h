#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orbisk {

class KeyenceGT;
class ThorTempControlTC200;

// The readings of a test's temperature controller and contact displacement
// sensor, taken on a thread of their own every period: a slow serial answer
// never holds up the sampling tick, which takes the newest values. A value is
// NaN before its first reading and after one that failed.
class AccessoryReadings
{
public:
    static constexpr int kPeriodMs = 100;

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
    double Temperature() const { return m_LastTemperature.load(); }
    // Micrometres.
    double Displacement() const { return m_LastDisplacement.load(); }
    // A fresh reading of the sensor (um), taken between the periodic ones so
    // that the two never share the link; NaN without a sensor. Any thread.
    double ReadDisplacementNow();

private:
    void ReadAll();
    void Loop();

    ThorTempControlTC200* m_Temperature;
    KeyenceGT* m_Sensor;
    int m_PeriodMs;
    std::mutex m_ReadLock; // one reading of the devices at a time
    std::atomic<double> m_LastTemperature;
    std::atomic<double> m_LastDisplacement;
    std::thread m_Thread;
    std::mutex m_StopLock;
    std::condition_variable m_StopSignal;
    bool m_StopRequested = false;
};

} // namespace orbisk
