#pragma once

#include "collections/multi_set_protocol.h"
#include "review/protocol_timing_lookup.h"

namespace review {

// The nominal times of a test's protocol, for the timing lookups.
class MultiSetProtocolTimes final : public ProtocolTimes
{
public:
    // `protocol` must outlive this object.
    explicit MultiSetProtocolTimes(const orbisk::MultiSetProtocol& protocol) : m_Protocol(protocol) {}

    double GetPhaseStartTime(int set, int cycle, int phase) const override
    {
        return m_Protocol.GetPhaseStartTime(set, cycle, phase);
    }
    double GetPhaseEndTime(int set, int cycle, int phase) const override
    {
        return m_Protocol.GetPhaseEndTime(set, cycle, phase);
    }
    double GetSetDuration(int set) const override { return m_Protocol.GetSetDuration(set); }

private:
    const orbisk::MultiSetProtocol& m_Protocol;
};

} // namespace review
