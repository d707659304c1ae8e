#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace orbisk {

// How a real becomes a whole number.
enum class Rounding
{
    TowardZero, // as a cast: 2.7 gives 2, -2.7 gives -2
    HalfUp,     // floor(value + 0.5): 2.5 gives 3, -2.5 gives -2
    HalfAway,   // std::round: 2.5 gives 3, -2.5 gives -3
    Down,       // floor
    Up,         // ceil
};

// The one way a real that came from outside (a file, a device, the clipboard,
// a typed text) becomes an integer: nothing when it is not a number or when
// its whole number lies beyond T's range. A cast would be undefined there, and
// a clamp would pass a wrong value on as a plausible one; the caller refuses
// the value instead, with a message or an empty cell.
template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> CheckedInteger(double value,
                                                                 Rounding rounding = Rounding::TowardZero)
{
    double whole = value;
    switch (rounding) {
    case Rounding::TowardZero:
        whole = std::trunc(value);
        break;
    case Rounding::HalfUp:
        whole = std::floor(value + 0.5);
        break;
    case Rounding::HalfAway:
        whole = std::round(value);
        break;
    case Rounding::Down:
        whole = std::floor(value);
        break;
    case Rounding::Up:
        whole = std::ceil(value);
        break;
    }
    // Both ends are 0 or powers of two, so exact as doubles; NaN fails both tests.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyond = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
    if (!(whole >= lowest && whole < beyond))
        return std::nullopt;
    return static_cast<T>(whole);
}

} // namespace orbisk
