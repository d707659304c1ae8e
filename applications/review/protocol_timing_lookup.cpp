/*
 * Answers when a phase, cycle or set began and ended by scanning the recorded timing rows first
 * and asking the nominal protocol only when no row matches. The scans are linear and give a row
 * index or -1, which the time getters turn into a start or an end. Ends of cycles and sets come
 * from the last row of an unbroken run, so rows that belong together must stand next to each
 * other, in time order.
 */
#include "review/protocol_timing_lookup.h"

namespace review {

bool ProtocolTimingLookup::ReadPhaseTiming(const std::filesystem::path& path)
{
    return review::ReadPhaseTiming(path, m_PhaseTiming);
}

int ProtocolTimingLookup::FindPhaseRow(int set, int cycle, int repeat) const
{
    for (size_t i = 0; i < m_PhaseTiming.size(); ++i) {
        const PhaseTimingRecord& r = m_PhaseTiming[i];
        if (r.set == set && r.cycle == cycle && r.repeat == repeat)
            return static_cast<int>(i);
    }
    return -1;
}

int ProtocolTimingLookup::FindPhaseRowOfPhase(int set, int cycle, int phase, int repeat) const
{
    for (size_t i = 0; i < m_PhaseTiming.size(); ++i) {
        const PhaseTimingRecord& r = m_PhaseTiming[i];
        if (r.set == set && r.cycle == cycle && r.phase == phase && r.repeat == repeat)
            return static_cast<int>(i);
    }
    return -1;
}

double ProtocolTimingLookup::GetPhaseStartTime(int set, int cycle, int phase, int repeat) const
{
    // Phase -1 would match no row by its number, so the start of the first row of the cycle stands
    // for the start of the cycle.
    const int row =
        phase == -1 ? FindPhaseRow(set, cycle, repeat) : FindPhaseRowOfPhase(set, cycle, phase, repeat);
    if (row >= 0)
        return m_PhaseTiming[static_cast<size_t>(row)].start;
    return m_Protocol != nullptr ? m_Protocol->GetPhaseStartTime(set, cycle, phase) : 0.0;
}

double ProtocolTimingLookup::GetPhaseEndTime(int set, int cycle, int phase, int repeat) const
{
    const int row = FindPhaseRowOfPhase(set, cycle, phase, repeat);
    if (row >= 0)
        return m_PhaseTiming[static_cast<size_t>(row)].end;
    return m_Protocol != nullptr ? m_Protocol->GetPhaseEndTime(set, cycle, phase) : 0.0;
}

// Callers pass a row that already satisfies `same`, so the result is at least first + 1 and they
// can subtract 1 to reach the last row of the run.
template <typename Same> size_t ProtocolTimingLookup::EndOfRun(size_t first, Same same) const
{
    size_t i = first;
    while (i < m_PhaseTiming.size() && same(m_PhaseTiming[i]))
        ++i;
    return i;
}

double ProtocolTimingLookup::GetCycleEndTime(int set, int cycle, int repeat) const
{
    const int row = FindPhaseRow(set, cycle, repeat);
    if (row >= 0) {
        const size_t past = EndOfRun(static_cast<size_t>(row), [&](const PhaseTimingRecord& r) {
            return r.set == set && r.cycle == cycle && r.repeat == repeat;
        });
        return m_PhaseTiming[past - 1].end;
    }
    // The nominal end of a cycle is the start of the next one, so for the last cycle the protocol
    // is asked about a cycle past its end.
    return m_Protocol != nullptr ? m_Protocol->GetPhaseStartTime(set, cycle + 1, -1) : 0.0;
}

double ProtocolTimingLookup::GetSetEndTime(int set, int repeat) const
{
    const int row = FindPhaseRow(set, 0, repeat);
    if (row >= 0) {
        // The cycle is left out of the test, so the run begins at cycle 0 and carries on through
        // the later cycles of the same repeat.
        const size_t past = EndOfRun(static_cast<size_t>(row), [&](const PhaseTimingRecord& r) {
            return r.set == set && r.repeat == repeat;
        });
        return m_PhaseTiming[past - 1].end;
    }
    if (m_Protocol == nullptr)
        return 0.0;
    // Nominal times count from the start of the protocol, so the duration has to be added to the
    // start of the set.
    return m_Protocol->GetPhaseStartTime(set, 0, -1) + m_Protocol->GetSetDuration(set);
}

} // namespace review
