#pragma once

#include <charconv>
#include <system_error>

// The sum of the numbers in [p, end), every field that is one converted: the
// yardstick that reading a data table is measured against.
inline double ConvertFields(const char* p, const char* end)
{
    double sum = 0;
    while (p < end) {
        double value = 0;
        const auto result = std::from_chars(p, end, value);
        if (result.ec == std::errc())
            sum += value;
        p = result.ptr;
        while (p < end && *p != ',' && *p != '\n')
            ++p;
        ++p;
    }
    return sum;
}
