/*
 * Scales an integer by a ratio, with the product held in 64 bits.
 */
#include "main/core/scaling.h"

#include <cstdint>
#include <cstdlib>

namespace quillmere {

int mulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return 0;
    const std::int64_t product = std::int64_t(number) * numerator;
    // Both parts are doubled to add half a denominator without fractions: 3 * 1 / 2 gives (6 + 2)
    // / 4 = 2, and -3 gives -2.
    const std::int64_t magnitude = (std::llabs(product) * 2 + std::llabs(denominator)) / (std::llabs(denominator) * 2);
    const bool negative = (product < 0) != (denominator < 0);
    return int(negative ? -magnitude : magnitude);
}

} // namespace quillmere
