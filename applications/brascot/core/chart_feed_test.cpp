/*
 * Checks that deliveries reach only the view attached under their number, and that they stop after
 * Detach and after Close. It runs on one thread, so the locking between threads is not exercised.
 */
#include "brascot/core/chart_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brascot {
namespace {

// Keeps one text per call in order of arrival, so a test can compare a whole sequence at once.
class RecordingSink final : public ChartPointSink
{
public:
    void AddPoint(int series, double x, double y) override
    {
        // Tenths, free of the locale.
        m_Calls.push_back("add " + std::to_string(series) + " " + std::to_string(static_cast<int>(x * 10)) +
                          " " + std::to_string(static_cast<int>(y * 10)));
    }
    void DrawNewPoints(int series) override { m_Calls.push_back("draw " + std::to_string(series)); }
    void ClearSeriesToLastPoint(int series) override { m_Calls.push_back("clear " + std::to_string(series)); }
    std::vector<std::string> m_Calls;
};

TEST(ChartFeed, ReachesTheViewOfItsNumberUntilItLeavesOrTheTestCloses)
{
    ChartFeed feed;
    RecordingSink first;
    RecordingSink second;
    feed.Attach(1, &first);
    feed.Attach(2, &second);
    // Recorded as "add 1 5 20": series 1, then 0.5 and 2.0 in tenths.
    feed.AddPoint(2, 1, 0.5, 2.0);
    feed.DrawNewPoints(2, 1);
    feed.ClearSeriesToLastPoint(1, 0);
    feed.AddPoint(3, 0, 1.0, 1.0); // no such view
    EXPECT_EQ(first.m_Calls, (std::vector<std::string>{"clear 0"}));
    EXPECT_EQ(second.m_Calls, (std::vector<std::string>{"add 1 5 20", "draw 1"}));

    feed.Detach(2);
    feed.AddPoint(2, 0, 1.0, 1.0);
    EXPECT_EQ(second.m_Calls.size(), 2u);
    // View 1 is still attached here, so Close has to drop it, and the Attach that follows must
    // have no effect.
    feed.Close();
    feed.Attach(2, &second);
    feed.AddPoint(1, 0, 1.0, 1.0);
    feed.AddPoint(2, 0, 1.0, 1.0);
    EXPECT_EQ(first.m_Calls.size(), 1u);
    EXPECT_EQ(second.m_Calls.size(), 2u);
}

} // namespace
} // namespace brascot
