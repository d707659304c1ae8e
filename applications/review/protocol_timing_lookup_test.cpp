/*
 * Checks the lookup against three sources of time: a fake protocol with an empty table, a table
 * whose rows override that protocol, and a real multi-set protocol behind its adapter. The fake
 * has round numbers, so nominal answers are easy to tell from recorded ones such as 10.2.
 */
#include "review/multi_set_protocol_times.h"
#include "review/protocol_timing_lookup.h"

#include <gtest/gtest.h>

namespace review {
namespace {

// One set of two cycles; each cycle: stretch 10 s, hold 5 s, recover 10 s.
class FakeProtocol final : public ProtocolTimes
{
public:
    // Stretch and phase -1 share the default case, since a cycle starts with its stretch. Cycle 1
    // starts at 25, so its hold starts at 35. Cycles are not bounded: cycle 2 gives 50, which the
    // lookup needs as the end of the last cycle.
    double GetPhaseStartTime(int set, int cycle, int phase) const override
    {
        if (set != 0)
            return 0;
        const double cycleStart = 25.0 * cycle;
        switch (phase) {
        case kPhaseHold:
            return cycleStart + 10;
        case kPhaseRecover:
            return cycleStart + 15;
        default:
            return cycleStart;
        }
    }
    // Hold lasts 5 s and any other phase 10 s, so recover of cycle 0 runs from 15 to 25.
    double GetPhaseEndTime(int set, int cycle, int phase) const override
    {
        return set != 0 ? 0 : GetPhaseStartTime(set, cycle, phase) + (phase == kPhaseHold ? 5 : 10);
    }
    double GetSetDuration(int set) const override { return set == 0 ? 50 : 0; }
};

PhaseTimingRecord Row(int set, int cycle, int phase, double start, double end, int repeat)
{
    return PhaseTimingRecord{set, cycle, phase, start, end, repeat};
}

TEST(ProtocolTimingLookupTest, EmptyTableGivesNominalTimes)
{
    const FakeProtocol protocol;
    const ProtocolTimingLookup lookup(&protocol);
    EXPECT_EQ(lookup.GetPhaseStartTime(0, 1, kPhaseHold, 0), 35);
    EXPECT_EQ(lookup.GetPhaseStartTime(0, 1, -1, 0), 25);
    EXPECT_EQ(lookup.GetPhaseEndTime(0, 0, kPhaseRecover, 0), 25);
    EXPECT_EQ(lookup.GetCycleEndTime(0, 0, 0), 25);
    EXPECT_EQ(lookup.GetCycleEndTime(0, 1, 0), 50); // last cycle: nominal time after it
    EXPECT_EQ(lookup.GetSetEndTime(0, 0), 50);
    // With neither rows nor a protocol the answer is 0.
    EXPECT_EQ(ProtocolTimingLookup().GetSetEndTime(0, 0), 0);
}

TEST(ProtocolTimingLookupTest, TableRowsWinAndRepeatsStaySeparate)
{
    const FakeProtocol protocol;
    ProtocolTimingLookup lookup(&protocol);
    // One set, one cycle, repeated twice; repeat 1 lacks its hold row.
    lookup.SetPhaseTiming({
        Row(0, 0, kPhaseStretch, 0.0, 10.2, 0),
        Row(0, 0, kPhaseHold, 10.2, 15.3, 0),
        Row(0, 0, kPhaseRecover, 15.3, 26.0, 0),
        Row(0, 0, kPhaseStretch, 26.0, 36.1, 1),
        Row(0, 0, kPhaseRecover, 36.1, 100036.1, 1),
    });
    // Rows 0 to 2 belong to repeat 0, so repeat 1 starts at index 3, and its recover follows at 4
    // because the hold is absent.
    EXPECT_EQ(lookup.FindPhaseRow(0, 0, 1), 3);
    EXPECT_EQ(lookup.FindPhaseRowOfPhase(0, 0, kPhaseRecover, 1), 4);
    EXPECT_EQ(lookup.FindPhaseRowOfPhase(0, 0, kPhaseHold, 1), -1);
    EXPECT_DOUBLE_EQ(lookup.GetPhaseStartTime(0, 0, -1, 1), 26.0);
    EXPECT_DOUBLE_EQ(lookup.GetPhaseStartTime(0, 0, kPhaseHold, 0), 10.2);
    // Missing in repeat 1: the protocol's time of the first pass.
    EXPECT_DOUBLE_EQ(lookup.GetPhaseStartTime(0, 0, kPhaseHold, 1), 10.0);
    // The nominal hold ends at 10 + 5, although the recorded rows of repeat 1 only begin at 26.0.
    EXPECT_DOUBLE_EQ(lookup.GetPhaseEndTime(0, 0, kPhaseHold, 1), 15.0);
    // The run of repeat 0 stops at row 3, where the repeat changes, so the end comes from row 2.
    EXPECT_DOUBLE_EQ(lookup.GetCycleEndTime(0, 0, 0), 26.0);
    EXPECT_DOUBLE_EQ(lookup.GetSetEndTime(0, 0), 26.0);
    // Repeat 1 runs to the end of the table, so its last row gives the end, however long that
    // recover took.
    EXPECT_DOUBLE_EQ(lookup.GetSetEndTime(0, 1), 100036.1);
}

TEST(ProtocolTimingLookupTest, FallsBackToTheTestProtocol)
{
    orbisk::MultiSetProtocol protocol;
    orbisk::ProtocolSet set; // stretch 10 s, recover 10 s
    set.repetitions = 2;
    protocol.InsertSet(0, set);
    const MultiSetProtocolTimes times(protocol);
    const ProtocolTimingLookup lookup(&times);
    // Expected values come from the protocol itself, so this checks that the calls are passed on,
    // not the protocol's arithmetic.
    EXPECT_EQ(lookup.GetPhaseStartTime(0, 1, -1, 0), protocol.GetPhaseStartTime(0, 1, -1));
    EXPECT_EQ(lookup.GetPhaseEndTime(0, 0, kPhaseRecover, 0), protocol.GetPhaseEndTime(0, 0, kPhaseRecover));
    EXPECT_EQ(lookup.GetSetEndTime(0, 0), protocol.GetPhaseStartTime(0, 0, -1) + protocol.GetSetDuration(0));
    // Keeps the comparison above from passing with 0 on both sides.
    EXPECT_GT(lookup.GetSetEndTime(0, 0), 0);
}

} // namespace
} // namespace review
