#pragma once

#include <atomic>
#include <mutex>
#include <vector>

namespace orbisk {

// Three parallel series, one entry per data row: the load of axis 0 (N), its
// displacement (mm) and the contact sensor's reading (um), the last two with
// the axis' direction sign.
struct CollectedSeries
{
    std::vector<double> loads;
    std::vector<double> positions;
    std::vector<double> sensor;
};

// The series a collection records while collecting is on (the factory
// stiffness calibration switches it on for its test run). The row writer
// appends from the run's thread; the dialog switches and reads from the GUI
// thread.
class SeriesRecorder
{
public:
    // Empties the series and collects from the next row on.
    void Start();
    void Stop() { m_Collecting = false; }
    bool IsCollecting() const { return m_Collecting.load(); }
    // One row's values; nothing unless collecting.
    void Append(double load, double position, double sensor);
    CollectedSeries Series() const;

private:
    std::atomic<bool> m_Collecting{false};
    mutable std::mutex m_Lock;
    CollectedSeries m_Series;
};

} // namespace orbisk
