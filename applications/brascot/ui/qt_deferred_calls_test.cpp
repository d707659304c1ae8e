#include "brascot/ui/qt_deferred_calls.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace brascot {
namespace {

// The pauses of two seconds and more (the wait after closing the tests, the
// probe's second try) never end early. Each call counts from its own start;
// the delays are staggered so that a timer that rounds its end to a common
// boundary would end at least one of them early.
TEST(QtDeferredCalls, LongPausesNeverEndEarly)
{
    QtDeferredCalls calls;
    const std::vector<int> delays = {2000, 2013, 2027, 2041, 2055, 2069, 2083, 2097};
    std::vector<qint64> elapsed(delays.size(), -1);
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < delays.size(); ++i) {
        const qint64 start = clock.elapsed();
        calls.CallAfter(delays[i], [&, i, start] { elapsed[i] = clock.elapsed() - start; });
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(elapsed.begin(), elapsed.end(), [](qint64 e) { return e >= 0; }); }, 60000));
    for (size_t i = 0; i < delays.size(); ++i)
        EXPECT_GE(elapsed[i], delays[i]) << "the pause of " << delays[i] << " ms";
}

} // namespace
} // namespace brascot
