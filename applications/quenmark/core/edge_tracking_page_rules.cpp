/*
 * Holds the behaviour of the edge tracking page: the texts it shows are read from the tracker, and
 * what the user does there is stored in the tracker before the host is told to update. Tracker and
 * host may each be null. Without a tracker changes are dropped; without a host they are stored but
 * not passed on.
 */
#include "quenmark/core/edge_tracking_page_rules.h"

#include "platform/number_text.h"
#include "platform/ui_service.h"
#include "quenmark/core/edge_tracker.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace quenmark {

std::optional<int> LineCountFromText(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // from_chars takes a minus sign but no plus.
    if (at < text.size() && text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-')
        ++at;
    int value = 0;
    // Text after the number is ignored: " +12abc" gives 12. No digits or a value too large for int
    // gives none, as does "+-5", whose plus was not skipped. "-3" is accepted as -3.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

bool EdgeTrackingPageRules::IsEnabled() const
{
    return m_Tracker && m_Tracker->m_Enabled;
}

std::string EdgeTrackingPageRules::LineCountText() const
{
    return m_Tracker ? std::to_string(m_Tracker->m_LineCount) : std::string();
}

std::vector<std::pair<std::string, std::string>> EdgeTrackingPageRules::WidthRows() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    if (!IsEnabled())
        return rows;
    const std::vector<double>& widths = m_Tracker->Widths();
    for (size_t n = 0; n < widths.size(); ++n)
        rows.emplace_back("Line " + std::to_string(n + 1), orbisk::FormatFixed(widths[n], 2));
    return rows;
}

std::string EdgeTrackingPageRules::AverageText() const
{
    if (!IsEnabled() || !m_Tracker->Average())
        return {};
    return orbisk::FormatFixed(*m_Tracker->Average(), 2);
}

std::string EdgeTrackingPageRules::NothingMeasuredText() const
{
    if (!IsEnabled())
        return {};
    const EdgeTracker& tracker = *m_Tracker;
    // The size has to be looked at first: after too small a box Measure keeps the last average, so
    // Average() alone would hide the problem. Corners may be in any order, so 30 to 10 counts as
    // 20.
    if (std::abs(tracker.m_Right - tracker.m_Left) < EdgeTracker::kMinimumBoxSide ||
        std::abs(tracker.m_Bottom - tracker.m_Top) < EdgeTracker::kMinimumBoxSide)
        return "Nothing to measure: drag a box at least " + std::to_string(EdgeTracker::kMinimumBoxSide) +
               " pixels on a side across the specimen's edges on the image.";
    if (!tracker.Average())
        return "No edges found in the box: drag it across the specimen's edges.";
    return {};
}

void EdgeTrackingPageRules::OnEnable(bool enabled)
{
    if (!m_Tracker)
        return;
    m_Tracker->m_Enabled = enabled;
    if (!m_Host)
        return;
    // The host offers only a toggle, which would switch measurement on if it were off.
    if (enabled && m_Host->IsMeasurementOn())
        m_Host->ToggleMeasurement();
    m_Host->UpdateEdgeTracking();
}

void EdgeTrackingPageRules::OnLinesChange(std::string_view text)
{
    const std::optional<int> count = LineCountFromText(text);
    // Unreadable text keeps the previous count, while 0 and negative numbers are stored and make
    // Measure do nothing.
    if (!m_Tracker || !count)
        return;
    m_Tracker->m_LineCount = *count;
    if (m_Host)
        m_Host->UpdateEdgeTracking();
}

void EdgeTrackingPageRules::OnExportData()
{
    // The last widths only decide whether there is anything to export; the export itself measures
    // its images anew.
    if (!m_Tracker || m_Tracker->Widths().empty()) {
        m_Ui.MessageBox("Error: No data to export.", "", orbisk::MB_OK);
        return;
    }
    if (m_Host)
        m_Host->ShowEdgeTrackingExport(*m_Tracker);
}

} // namespace quenmark
