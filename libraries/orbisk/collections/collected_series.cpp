/*
 * Keeps three parallel vectors under one mutex, so that a reader's copy does not catch a row half
 * appended and a restart cannot mix old rows with new.
 */
#include "collections/collected_series.h"

namespace orbisk {

void SeriesRecorder::Start()
{
    std::lock_guard lock(m_Lock);
    m_Series = {};
    m_Collecting = true;
}

void SeriesRecorder::Append(double load, double position, double sensor)
{
    std::lock_guard lock(m_Lock);
    if (!m_Collecting)
        return;
    m_Series.loads.push_back(load);
    m_Series.positions.push_back(position);
    m_Series.sensor.push_back(sensor);
}

CollectedSeries SeriesRecorder::Series() const
{
    std::lock_guard lock(m_Lock);
    return m_Series;
}

} // namespace orbisk
