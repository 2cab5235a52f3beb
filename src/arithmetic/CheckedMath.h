#pragma once
// Checked conversions and integer arithmetic. Every rounding here is to nearest with halves to
// the even neighbour unless the name says Trunc; every failure raises one of RuntimeErrors.h.

#include <cfloat>
#include <cmath>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "extended precision must carry a 64-bit significand");

namespace checked {

// The raising halves, out of line so that the checks below stay small enough to inline.
[[noreturn]] void RaiseRange();
[[noreturn]] void RaiseInvalid();
[[noreturn]] void RaiseOverflow();

inline constexpr long double TwoTo63 = 9223372036854775808.0L;

// Rounds half to even into a 64-bit integer; EInvalidOp when even that cannot hold it (or NaN).
inline std::int64_t RoundToInt64(long double value)
{
    // 2^63 - 1/2, which an extended value holds exactly, rounds to 2^63 (even); below the range,
    // no extended value rounds up into it.
    if (!(value >= -TwoTo63 && value < TwoTo63 - 0.5L))
        RaiseInvalid();
    // llrint rounds in the current mode, which this program never changes from to-nearest-even.
    return std::llrint(value);
}

// Truncates toward zero into a 64-bit integer; EInvalidOp when it cannot hold it.
std::int64_t TruncToInt64(long double value);

// ERangeError unless the value fits a signed 32-bit integer.
inline std::int32_t NarrowToInt32(std::int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        RaiseRange();
    return static_cast<std::int32_t>(value);
}

inline std::int32_t RoundToInt32(long double value)
{
    return NarrowToInt32(RoundToInt64(value));
}
inline std::int32_t TruncToInt32(long double value)
{
    return NarrowToInt32(TruncToInt64(value));
}

// 32-bit sums and differences; EIntOverflow when the result leaves the 32-bit range.
std::int32_t Add(std::int32_t a, std::int32_t b);
std::int32_t Subtract(std::int32_t a, std::int32_t b);

// The final rounding of an extended result to double; EOverflow when it lands beyond the double
// range. Underflow passes silently.
inline double ToDouble(long double value)
{
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded) && !std::isinf(value))
        RaiseOverflow();
    return rounded;
}

// a / b in extended precision: EZeroDivide for x/0, EInvalidOp for 0/0.
long double Divide(long double a, long double b);

} // namespace checked
