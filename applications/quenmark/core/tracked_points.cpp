/*
 * Loads the marker positions a test logged into a map keyed by capture time and turns an image's
 * time into a key of that map. The file that opens decides how many values make up a point, and
 * its header gives the unit of the times. ImageKey() goes by that unit, so Read() has to come
 * first; the key is then looked up with Find().
 */
#include "quenmark/core/tracked_points.h"

#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "quenmark/core/text_helpers.h"
#include "review/folder_files.h"
#include "review/text_file_lines.h"

#include <fstream>
#include <string>

namespace quenmark {

bool TrackedPoints::Read(const std::filesystem::path& logsFolder, std::string_view testName)
{
    const std::string name(testName);
    std::ifstream file(review::FindFileNoCase(logsFolder, name + "_TrackingPoint.csv"), std::ios::binary);
    if (file) {
        ReadLines(file, 2);
        return true;
    }
    // A successful open() clears the failbit left by the first attempt, so the same stream can be
    // used again.
    file.open(review::FindFileNoCase(logsFolder, name + "_TrackingPoints.csv"), std::ios::binary);
    if (file) {
        ReadLines(file, 3);
        return true;
    }
    return false;
}

void TrackedPoints::ReadLines(std::istream& stream, size_t valuesPerPoint)
{
    m_Points.clear();
    std::string line;
    if (review::ReadTextLine(stream, line)) {
        const std::string header = ToLower(line);
        // A header with neither mark leaves the unit as it was, milliseconds in a new object.
        if (header.find("(ms)") != std::string::npos)
            m_TimeUnit = kMilliseconds;
        else if (header.find("(s)") != std::string::npos)
            m_TimeUnit = kSeconds;
    }
    while (review::ReadTextLine(stream, line)) {
        if (line.empty())
            continue;
        const std::vector<std::string> fields = SplitString(line, ',');
        const int64_t time = orbisk::LeadingInt(fields[0]);
        // With three values a point, a line of nine fields gives points at fields 1 and 4, and
        // fields 7 and 8 are left over. A line with only a time is still entered, with no points.
        std::vector<TrackedPoint> points;
        // Whole groups only; an incomplete last group is dropped.
        for (size_t i = 1; i + valuesPerPoint <= fields.size(); i += valuesPerPoint) {
            TrackedPoint point;
            point.x = orbisk::LeadingInt(fields[i]);
            point.y = orbisk::LeadingInt(fields[i + 1]);
            point.value = valuesPerPoint == 3 ? orbisk::LeadingInt(fields[i + 2]) : 0.0;
            points.push_back(point);
            // The micro-compression file holds one point a line.
            if (valuesPerPoint == 2)
                break;
        }
        m_Points.emplace(time, std::move(points)); // the first line of a time wins
    }
}

// The pointer leads into the map and is dead after the next successful Read().
const std::vector<TrackedPoint>* TrackedPoints::Find(int64_t time) const
{
    const auto it = m_Points.find(time);
    return it == m_Points.end() ? nullptr : &it->second;
}

bool TrackedPoints::ImageKey(double imageSeconds, int64_t imageMs, int timeChannelUnit, int64_t& key) const
{
    if (timeChannelUnit == kSeconds) {
        const std::optional<int64_t> seconds = orbisk::CheckedInteger<int64_t>(imageSeconds);
        if (m_TimeUnit == kSeconds && !seconds)
            return false;
        key = m_TimeUnit == kSeconds ? *seconds : imageMs;
        return true;
    }
    if (timeChannelUnit == kMilliseconds) {
        // Integer division drops the rest, so 1533 ms gives key 1 in a file of seconds.
        key = m_TimeUnit == kMilliseconds ? imageMs : imageMs / 1000;
        return true;
    }
    return false;
}

} // namespace quenmark
