/*
 * Converts between size divisors and list indexes, which differ by one, with 50% as fallback.
 */
#include "review/avi_movie_settings.h"

namespace review {

int SizeIndexFromDivisor(int divisor)
{
    return divisor >= 1 && divisor <= 4 ? divisor - 1 : 1;
}

int DivisorFromSizeIndex(int index)
{
    return index >= 0 && index <= 3 ? index + 1 : 2;
}

} // namespace review
