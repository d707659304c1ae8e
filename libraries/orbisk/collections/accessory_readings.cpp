/*
 * Polls up to two devices in the background and publishes their values through atomics, so Get
 * never waits for a device. Start reads once on the caller's thread, then Loop calls ReadAll after
 * each wait until Stop. m_ReadLock covers device access; m_StopLock covers only the stop flag.
 */
#include "collections/accessory_readings.h"

#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "platform/clock.h"

#include <chrono>
#include <cmath>

namespace orbisk {

AccessoryReadings::AccessoryReadings(ThorTempControlTC200* temperature, KeyenceGT* sensor, int periodMs)
    : m_Temperature(temperature), m_Sensor(sensor), m_PeriodMs(periodMs)
{
}

double AccessoryReadings::Value::Get() const
{
    // A reading begun at 1000 ms leaves the previous value visible up to 1300 and gives NaN from
    // 1301.
    const int64_t asked = askedMs.load();
    return asked >= 0 && ProcessMs() - asked > kLateMs ? NAN : value.load();
}

template <typename Read> double AccessoryReadings::Value::Take(Read read)
{
    askedMs = ProcessMs();
    const double taken = read();
    value = taken;
    // Cleared after the value is stored: the other way round, a reader could briefly get the old
    // value as current.
    askedMs = -1;
    return taken;
}

AccessoryReadings::~AccessoryReadings()
{
    Stop();
}

void AccessoryReadings::Start()
{
    if (m_Thread.joinable() || (!m_Temperature && !m_Sensor))
        return;
    ReadAll();
    {
        std::lock_guard lock(m_StopLock);
        m_StopRequested = false;
    }
    m_Thread = std::thread(&AccessoryReadings::Loop, this);
}

void AccessoryReadings::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard lock(m_StopLock);
        m_StopRequested = true;
    }
    m_StopSignal.notify_all();
    m_Thread.join();
}

void AccessoryReadings::ReadAll()
{
    std::lock_guard lock(m_ReadLock);
    if (m_Temperature)
        m_LastTemperature.Take([this] { return m_Temperature->GetTemperature(); });
    if (m_Sensor)
        m_LastDisplacement.Take([this] { return m_Sensor->GetDisplacement(); });
}

double AccessoryReadings::ReadDisplacementNow()
{
    if (!m_Sensor)
        return NAN;
    std::lock_guard lock(m_ReadLock);
    return m_LastDisplacement.Take([this] { return m_Sensor->GetDisplacement(); });
}

void AccessoryReadings::Loop()
{
    std::unique_lock lock(m_StopLock);
    while (!m_StopSignal.wait_for(lock, std::chrono::milliseconds(m_PeriodMs),
                                  [this] { return m_StopRequested; })) {
        // Released while reading, so Stop can set its flag during a slow answer; wait_for checks
        // the flag before it waits.
        lock.unlock();
        ReadAll();
        lock.lock();
    }
}

} // namespace orbisk
