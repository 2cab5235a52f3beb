#pragma once
// Checked conversions and integer arithmetic. Every rounding here is to nearest with halves to
// the even neighbour unless the name says Trunc; every failure raises one of RuntimeErrors.h.

#include <cfloat>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "extended precision must carry a 64-bit significand");

namespace checked {

// Rounds half to even into a 64-bit integer; EInvalidOp when even that cannot hold it (or NaN).
std::int64_t RoundToInt64(long double value);
// Truncates toward zero into a 64-bit integer; EInvalidOp when it cannot hold it.
std::int64_t TruncToInt64(long double value);
// ERangeError unless the value fits a signed 32-bit integer.
std::int32_t NarrowToInt32(std::int64_t value);

inline std::int32_t RoundToInt32(long double value) { return NarrowToInt32(RoundToInt64(value)); }
inline std::int32_t TruncToInt32(long double value) { return NarrowToInt32(TruncToInt64(value)); }

// 32-bit sums and differences; EIntOverflow when the result leaves the 32-bit range.
std::int32_t Add(std::int32_t a, std::int32_t b);
std::int32_t Subtract(std::int32_t a, std::int32_t b);

// The final rounding of an extended result to double; EOverflow when it lands beyond the double
// range. Underflow passes silently.
double ToDouble(long double value);

// a / b in extended precision: EZeroDivide for x/0, EInvalidOp for 0/0.
long double Divide(long double a, long double b);

} // namespace checked
