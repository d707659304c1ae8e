/*
 * Passes chart points from any thread to the view registered under a chart number. One mutex
 * guards the sink map and the closed flag, and the sinks are not owned.
 */
#include "brascot/core/chart_feed.h"

namespace brascot {

void ChartFeed::Attach(int chartNumber, ChartPointSink* sink)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // A late view cannot join after Close. Attaching a number again replaces its sink.
    if (!m_Closed)
        m_Sinks[chartNumber] = sink;
}

void ChartFeed::Detach(int chartNumber)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Sinks.erase(chartNumber);
}

void ChartFeed::Close()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Closed = true;
    m_Sinks.clear();
}

template <typename Deliver> void ChartFeed::Feed(int chartNumber, Deliver deliver)
{
    // Held during the delivery, so Detach waits for a running one. A sink must not call back into
    // the feed: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Sinks.find(chartNumber);
    if (found != m_Sinks.end())
        deliver(*found->second);
}

void ChartFeed::AddPoint(int chartNumber, int series, double x, double y)
{
    Feed(chartNumber, [&](ChartPointSink& sink) { sink.AddPoint(series, x, y); });
}

void ChartFeed::DrawNewPoints(int chartNumber, int series)
{
    Feed(chartNumber, [&](ChartPointSink& sink) { sink.DrawNewPoints(series); });
}

void ChartFeed::ClearSeriesToLastPoint(int chartNumber, int series)
{
    Feed(chartNumber, [&](ChartPointSink& sink) { sink.ClearSeriesToLastPoint(series); });
}

} // namespace brascot
