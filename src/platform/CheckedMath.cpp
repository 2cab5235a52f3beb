/*
 * Turns results that a plain cast or operator would leave undefined or infinite into exceptions.
 * The 64-bit conversions round first, then share one range check.
 */
#include "CheckedMath.h"

#include "RuntimeErrors.h"

#include <cmath>
#include <limits>

namespace checked {

namespace {
// A power of two, so exact as a floating-point bound; the largest int64 is one less, which is why
// the check below excludes this end: -2^63 passes, 2^63 throws.
constexpr long double TwoTo63 = 9223372036854775808.0L;

std::int64_t ToInt64(long double integral)
{
    // The negated test also catches NaN.
    if (!(integral >= -TwoTo63 && integral < TwoTo63))
        throw EInvalidOp();
    return static_cast<std::int64_t>(integral);
}
} // namespace

std::int64_t RoundToInt64(long double value)
{
    // nearbyintl follows the current rounding mode, which this program never changes from
    // to-nearest-even.
    return ToInt64(std::nearbyint(value));
}

std::int64_t TruncToInt64(long double value)
{
    return ToInt64(std::trunc(value));
}

std::int32_t NarrowToInt32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw ERangeError();
    return static_cast<std::int32_t>(value);
}

std::int32_t Add(std::int32_t a, std::int32_t b)
{
    std::int32_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow();
    return sum;
}

std::int32_t Subtract(std::int32_t a, std::int32_t b)
{
    std::int32_t difference;
    if (__builtin_sub_overflow(a, b, &difference))
        throw EIntOverflow();
    return difference;
}

double ToDouble(long double value)
{
    const double rounded = static_cast<double>(value);
    // Only a finite value that became infinite throws, such as 1e400; an infinity passed in comes
    // back unchanged.
    if (std::isinf(rounded) && !std::isinf(value))
        throw EOverflow();
    return rounded;
}

long double Divide(long double a, long double b)
{
    if (b == 0) {
        // NaN / 0 counts as invalid too, while 1 / 0 goes on to EZeroDivide.
        if (a == 0 || std::isnan(a))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return a / b;
}

} // namespace checked
