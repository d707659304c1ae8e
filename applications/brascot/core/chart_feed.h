#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace brascot {

// A chart view's series as the collection's threads draw into them.
class ChartPointSink
{
public:
    virtual ~ChartPointSink() = default;
    virtual void AddPoint(int series, double x, double y) = 0;
    virtual void DrawNewPoints(int series) = 0;
    virtual void ClearSeriesToLastPoint(int series) = 0;
};

// A test's chart views by chart number, fed from any thread. A view leaves
// (GUI thread) only between two deliveries, and once the test closes nothing
// more is delivered; a number without a view is ignored.
class ChartFeed
{
public:
    void Attach(int chartNumber, ChartPointSink* sink);
    void Detach(int chartNumber);
    void Close();

    void AddPoint(int chartNumber, int series, double x, double y);
    void DrawNewPoints(int chartNumber, int series);
    void ClearSeriesToLastPoint(int chartNumber, int series);

private:
    template <typename Deliver> void Feed(int chartNumber, Deliver deliver);

    std::mutex m_Lock;
    std::map<int, ChartPointSink*> m_Sinks;
    bool m_Closed = false;
};

} // namespace brascot
