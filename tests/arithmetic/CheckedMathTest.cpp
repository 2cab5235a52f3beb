/*
 * Pins down how the checked arithmetic rounds, narrows and divides, and which error a failing
 * input raises. Accepted values at a limit are set against inputs just past it, so a bound shifted
 * by one shows up. A conversion that leaves 64 bits is EInvalidOp, while one that only misses 32
 * bits is ERangeError. The tests share no state and need no order.
 */
#include "CheckedMath.h"
#include "RuntimeErrors.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

using namespace checked;

TEST(RuntimeErrors, CarryTheirFixedMessages)
{
    EXPECT_STREQ(ERangeError().what(), "範囲チェックエラー");
    EXPECT_STREQ(EIntOverflow().what(), "整数のオーバーフロー");
    EXPECT_STREQ(EOverflow().what(), "浮動小数点数のオーバーフロー");
    EXPECT_STREQ(EZeroDivide().what(), "0 による浮動小数点数除算");
    EXPECT_STREQ(EInvalidOp().what(), "不正な浮動小数点数演算命令");
}

struct RoundCase {
    const char *name;
    long double value;
    std::int64_t rounded;
    std::int64_t truncated;
};

class Rounding : public testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, HalvesGoToEvenAndTruncationGoesTowardZero)
{
    EXPECT_EQ(RoundToInt64(GetParam().value), GetParam().rounded);
    EXPECT_EQ(TruncToInt64(GetParam().value), GetParam().truncated);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Rounding,
                         testing::Values(RoundCase{"half_down_to_even", 100.5L, 100, 100},
                                         RoundCase{"half_up_to_even", 101.5L, 102, 101},
                                         RoundCase{"minus_half_to_zero", -0.5L, 0, 0},
                                         RoundCase{"minus_one_and_half", -1.5L, -2, -1},
                                         RoundCase{"negative_truncates_up", -3.7L, -4, -3},
                                         RoundCase{"positive", 3.7L, 4, 3},
                                         RoundCase{"extended_bit_below_half", 2.4999999999999999999L, 2, 2}),
                         [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Rounding, OutsideEvenSixtyFourBitsIsAnInvalidOperation)
{
    EXPECT_THROW(RoundToInt64(9223372036854775808.0L), EInvalidOp);
    EXPECT_THROW(RoundToInt64(9223372036854775807.5L), EInvalidOp); // 2^63 - 1/2 rounds to 2^63
    EXPECT_EQ(RoundToInt64(9223372036854775807.0L), INT64_MAX);
    EXPECT_EQ(RoundToInt64(9223372036854775806.5L), INT64_MAX - 1); // a half down to even
    EXPECT_THROW(TruncToInt64(-1e30L), EInvalidOp);
    // NaN compares false with every bound, so a check that only asks "too large or too small"
    // would let it through.
    EXPECT_THROW(RoundToInt64(__builtin_nanl("")), EInvalidOp);
    // The range is lopsided: -2^63 fits although +2^63, tried above, does not.
    EXPECT_EQ(RoundToInt64(-9223372036854775808.0L), INT64_MIN);
}

TEST(Narrowing, OutsideThirtyTwoBitsIsARangeError)
{
    // The limit applies to the rounded result, not the input: .4 past INT32_MAX still rounds back
    // onto it.
    EXPECT_EQ(RoundToInt32(2147483647.4L), INT32_MAX);
    EXPECT_THROW(RoundToInt32(2147483647.5L), ERangeError); // rounds to 2^31
    EXPECT_EQ(TruncToInt32(-2147483648.9L), INT32_MIN);
    EXPECT_THROW(TruncToInt32(-2147483649.0L), ERangeError);
}

TEST(IntegerSums, OverflowIsRaised)
{
    EXPECT_EQ(Add(INT32_MAX - 1, 1), INT32_MAX);
    EXPECT_THROW(Add(INT32_MAX, 1), EIntOverflow);
    EXPECT_THROW(Subtract(INT32_MIN, 1), EIntOverflow);
    // The difference is +2^31, one more than INT32_MAX.
    EXPECT_THROW(Subtract(0, INT32_MIN), EIntOverflow);
}

TEST(FinalRounding, BeyondTheDoubleRangeIsAnOverflowAndUnderflowIsSilent)
{
    EXPECT_EQ(ToDouble(static_cast<long double>(DBL_MAX)), DBL_MAX);
    // Twice DBL_MAX is still finite in extended precision, so the overflow arises only in the
    // narrowing to double.
    EXPECT_THROW(ToDouble(static_cast<long double>(DBL_MAX) * 2), EOverflow);
    EXPECT_THROW(ToDouble(-1e400L), EOverflow);
    EXPECT_EQ(ToDouble(1e-400L), 0.0);
}

TEST(Division, ByZeroIsRaised)
{
    EXPECT_EQ(Divide(1, 4), 0.25L);
    EXPECT_THROW(Divide(1, 0), EZeroDivide);
    // Zero over zero has no defined quotient, so it raises a different error from 1 / 0.
    EXPECT_THROW(Divide(0, 0), EInvalidOp);
}
