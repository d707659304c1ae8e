/*
 * Converts fractional counts into whole ones for a 32-bit counter, with the range check and the
 * conversion rounding alike.
 */
#include "devices/counter_value.h"

#include "platform/checked_integer.h"
#include "platform/message_log.h"

namespace orbisk {

bool FitsCounter(double counts)
{
    const std::optional<int64_t> whole = CheckedInteger<int64_t>(counts, Rounding::HalfUp);
    // Leaves out -2147483648, so a count that fits still fits when negated.
    return whole && *whole >= -2147483647 && *whole <= 2147483647;
}

std::optional<int64_t> CounterValue(double counts, const char* what)
{
    if (!FitsCounter(counts)) {
        MessageLog::GetInstance()->Printf("%s refused: beyond the controller's counter range\n", what);
        return std::nullopt;
    }
    return CheckedInteger<int64_t>(counts, Rounding::HalfUp);
}

} // namespace orbisk
