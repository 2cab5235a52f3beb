/*
 * Supplies the throws behind the header's inline checks, plus out-of-line truncation, 32-bit sums
 * and division.
 */
#include "CheckedMath.h"

#include "RuntimeErrors.h"

#include <cmath>

namespace checked {

void RaiseRange()
{
    throw ERangeError();
}

void RaiseInvalid()
{
    throw EInvalidOp();
}

void RaiseOverflow()
{
    throw EOverflow();
}

std::int64_t TruncToInt64(long double value)
{
    const long double integral = std::trunc(value);
    // The upper bound is strict: 2^63 is one past the largest result, while -2^63 fits.
    if (!(integral >= -TwoTo63 && integral < TwoTo63)) // also NaN
        RaiseInvalid();
    return static_cast<std::int64_t>(integral);
}

std::int32_t Add(std::int32_t a, std::int32_t b)
{
    std::int32_t sum;
    // Detects overflow without undefined behaviour: INT32_MAX + 1 throws.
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

long double Divide(long double a, long double b)
{
    if (b == 0) {
        // A divisor of -0 lands here too; infinity / 0 raises EZeroDivide, NaN / 0 EInvalidOp.
        if (a == 0 || std::isnan(a))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return a / b;
}

} // namespace checked
