#include "devices/counter_value.h"

#include "platform/message_log.h"

#include <cmath>

namespace orbisk {

bool FitsCounter(double counts)
{
    return std::fabs(std::floor(counts + 0.5)) <= 2147483647.0;
}

std::optional<int64_t> CounterValue(double counts, const char* what)
{
    if (!FitsCounter(counts)) {
        MessageLog::GetInstance()->Printf("%s refused: beyond the controller's counter range\n", what);
        return std::nullopt;
    }
    return static_cast<int64_t>(std::floor(counts + 0.5));
}

} // namespace orbisk
