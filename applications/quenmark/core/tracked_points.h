#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace quenmark {

// One tracked marker position.
struct TrackedPoint
{
    double x = 0;
    double y = 0;
    double value = 0;
};

// The tracked points a test logged: per capture time, the marker positions.
class TrackedPoints
{
public:
    static constexpr int kMilliseconds = 0;
    static constexpr int kSeconds = 1;

    // Reads "<test>_TrackingPoint.csv" (time, x, y) from `logsFolder`, else
    // "<test>_TrackingPoints.csv" (time, then x, y, value per marker). False
    // when neither opens; the points are then left as they were.
    bool Read(const std::filesystem::path& logsFolder, std::string_view testName);

    // Unit of the time keys, from the header: "(ms)" or "(s)".
    int GetTimeUnit() const { return m_TimeUnit; }
    const std::map<int64_t, std::vector<TrackedPoint>>& GetAll() const { return m_Points; }
    // The points logged at that time; null when none.
    const std::vector<TrackedPoint>* Find(int64_t time) const;

    // The key of an image's time. The test's time channel unit decides which
    // image time counts (0 ms: its millisecond name, 1 s: its time in seconds);
    // false for any other unit.
    bool ImageKey(double imageSeconds, int64_t imageMs, int timeChannelUnit, int64_t& key) const;

private:
    void ReadLines(std::istream& stream, size_t valuesPerPoint);

    std::map<int64_t, std::vector<TrackedPoint>> m_Points;
    int m_TimeUnit = kMilliseconds;
};

} // namespace quenmark
