#pragma once

#include "review/phase_timing_record.h"

#include <vector>

namespace review {

// The nominal times of a test protocol, counted from its start; the repeat is
// ignored and a set out of range gives 0.
class ProtocolTimes
{
public:
    virtual ~ProtocolTimes() = default;
    virtual double GetPhaseStartTime(int set, int cycle, int phase) const = 0;
    virtual double GetPhaseEndTime(int set, int cycle, int phase) const = 0;
    virtual double GetSetDuration(int set) const = 0;
};

// When a set, cycle or phase of a stored test began and ended: from the phase
// timing the test wrote, else from the protocol's nominal times. Both programs
// navigate stored tests with it. Times are seconds; indices from 0.
class ProtocolTimingLookup
{
public:
    // `protocol` may be null (no nominal times: the fall-backs answer 0); it must
    // outlive the lookup.
    explicit ProtocolTimingLookup(const ProtocolTimes* protocol = nullptr) : m_Protocol(protocol) {}

    void SetProtocol(const ProtocolTimes* protocol) { m_Protocol = protocol; }
    void SetPhaseTiming(std::vector<PhaseTimingRecord> records) { m_PhaseTiming = std::move(records); }
    // Replaces the table from a phase timing file; false (table unchanged) when it cannot be opened.
    bool ReadPhaseTiming(const std::filesystem::path& path);
    const std::vector<PhaseTimingRecord>& GetPhaseTiming() const { return m_PhaseTiming; }

    // First row of that set, cycle and repeat (any phase); -1 when none.
    int FindPhaseRow(int set, int cycle, int repeat) const;
    // First row with all four equal; -1 when none.
    int FindPhaseRowOfPhase(int set, int cycle, int phase, int repeat) const;
    // Phase -1 asks for the start of the cycle.
    double GetPhaseStartTime(int set, int cycle, int phase, int repeat) const;
    double GetPhaseEndTime(int set, int cycle, int phase, int repeat) const;
    double GetCycleEndTime(int set, int cycle, int repeat) const;
    double GetSetEndTime(int set, int repeat) const;

private:
    // Index past the rows that continue row `first` while `same` holds.
    template <typename Same> size_t EndOfRun(size_t first, Same same) const;

    const ProtocolTimes* m_Protocol;
    std::vector<PhaseTimingRecord> m_PhaseTiming;
};

} // namespace review
