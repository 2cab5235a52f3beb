/*
 * Checks the words a screen reader is given for numbers, polynomials and the cursor's position.
 * Tables compare values with their exact Japanese wording. The walk tests go the other way: they
 * recover the step count from a drifted x, rebuild the position, have it said, and turn the words
 * back into digits to measure the error.
 */
#include "SpokenDecimal.h"
#include "SpokenText.h"
#include "WalkSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    const char *name;
    double value;
    // The most places after the point. Five significant digits are a second limit, and the tighter
    // one wins: 0.00012345678 becomes 0.000123 with 6 places but 0.00012346 with 12.
    int maxDecimals;
    // A whole part ending in 2 or 5 has that digit spelled out and the rest kept as a number, so
    // 12.25 starts with 10ニー. A lone 2 or 5 after the point is short, ニ or ゴ.
    const char *said;
};

class Number : public testing::TestWithParam<NumberCase> {};

// The sign is decided after rounding: -0.004 with two places is "0", without マイナス.
TEST_P(Number, IsSaidRoundedAndInFull)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(SpokenNumber(c.value, c.maxDecimals), QString::fromUtf8(c.said));
}

// Infinity and NaN get the same words, 範囲外, instead of digits.
const double Inf = std::numeric_limits<double>::infinity();

// A decimal is written as the voice reads it, with no point between two digits: the fraction's digits
// one by one, the point 点, and the readings the voice gives the digits next to the point.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Number, testing::Values(
    NumberCase{"zero", 0, 6, "0"},
    NumberCase{"negative_zero", -0.0, 6, "0"},
    NumberCase{"whole", 1, 6, "1"},
    NumberCase{"negative_whole", -9, 6, "マイナス 9"},
    NumberCase{"a_tenth_without_its_binary_tail", 0.1, 6, "レー点イチ"},
    NumberCase{"drift_of_repeated_tenths", -3.13750000000001, 6, "マイナス 3点イチサンナナゴー"},
    NumberCase{"zero_within_the_rounding", -1.02695629777827e-15, 6, "0"},
    NumberCase{"fifteen_digits_to_five", 1.10118847412109, 6, "1点イチゼロイチニー"},
    NumberCase{"five_significant_below_one", 0.218833593750001, 6, "レー点ニーイチハチハチサン"},
    NumberCase{"large_rounded_with_zeros", 123456.7, 6, "123460"},
    NumberCase{"rounding_carries_into_a_new_digit", 99999.5, 6, "100000"},
    NumberCase{"never_an_exponent", 1e20, 6, "100000000000000000000"},
    NumberCase{"small_within_the_places", 1.5e-5, 6, "レー点ゼロゼロゼロゼロイチゴー"},
    NumberCase{"small_cut_at_the_places", 0.00012345678, 6, "レー点ゼロゼロゼロイチニーサン"},
    NumberCase{"small_with_more_places", 0.00012345678, 12, "レー点ゼロゼロゼロイチニーサンヨンロク"},
    NumberCase{"two_places", 2.2873, 2, "ニー点ニーキュー"},
    NumberCase{"two_places_negative", -0.4861, 2, "マイナス レー点ヨンキュー"},
    NumberCase{"negative_rounding_to_zero_has_no_sign", -0.004, 2, "0"},
    NumberCase{"whole_part_ending_in_two", 12.25, 6, "10ニー点ニーゴー"},
    NumberCase{"whole_part_ending_in_five", -105.5, 6, "マイナス 100ゴー点ゴ"},
    NumberCase{"whole_part_two_and_a_lone_two", 2.2, 6, "ニー点ニ"},
    NumberCase{"lone_five", 6.5, 6, "6点ゴ"},
    NumberCase{"whole_part_with_a_zero_at_the_end", 20.05, 6, "20点ゼロゴー"},
    NumberCase{"eights_and_nines", 8.9, 6, "8点キュー"},
    NumberCase{"beyond_the_range", Inf, 6, "範囲外"},
    NumberCase{"not_a_number", std::nan(""), 6, "範囲外"}),
    [](const testing::TestParamInfo<NumberCase> &info) { return std::string(info.param.name); });
// clang-format on

struct PolynomialCase {
    const char *name;
    // Highest power first, so the length of the list sets the powers: five entries start at x の 4
    // 乗. A text beside the value is said in its place, as 空欄 is for the 0 of an empty box.
    QList<TSpokenCoefficient> coefficients;
    const char *said;
};

class Polynomial : public testing::TestWithParam<PolynomialCase> {};

TEST_P(Polynomial, SaysPowersAndFoldsSignsIntoTheOperators)
{
    const PolynomialCase &c = GetParam();
    // A negative coefficient turns プラス into マイナス and is then said without its sign. One that
    // rounds to 0, like -1e-20, keeps プラス. Coefficients of 1 and 0 are said, not skipped.
    EXPECT_EQ(SpokenPolynomial(c.coefficients, 0), QString::fromUtf8(c.said));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Polynomial, testing::Values(
    PolynomialCase{"default_F", {{1, {}}, {1, {}}, {-9, {}}, {-9, {}}, {0, {}}},
                   "1 x の 4 乗 プラス 1 x の 3 乗 マイナス 9 x の 2 乗 マイナス 9 x プラス 0"},
    PolynomialCase{"default_f", {{4, {}}, {3, {}}, {-18, {}}, {-9, {}}},
                   "4 x の 3 乗 プラス 3 x の 2 乗 マイナス 18 x マイナス 9"},
    PolynomialCase{"leading_negative", {{-2, {}}, {0.5, {}}}, "マイナス 2 x プラス レー点ゴ"},
    PolynomialCase{"negative_that_rounds_to_zero", {{1, {}}, {-1e-20, {}}}, "1 x プラス 0"},
    PolynomialCase{"decimals", {{1.5, {}}, {-2.25, {}}}, "1点ゴ x マイナス ニー点ニーゴー"},
    PolynomialCase{"empty_box", {{0, QStringLiteral("空欄")}, {3, {}}}, "空欄 x プラス 3"},
    PolynomialCase{"long_coefficient", {{1.23456789, {}}, {0, {}}, {0, {}}}, "1点ニーサンヨンロク x の 2 乗 プラス 0 x プラス 0"}),
    [](const testing::TestParamInfo<PolynomialCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(Formula, SaysTheMultiplierWithItsSign)
{
    // The multiplier comes last, after かける, and keeps its own マイナス there because no operator can
    // absorb it.
    EXPECT_EQ(SpokenFormula(SpokenF, {{1, {}}, {-1, {}}}, 0, {-0.1, {}}),
              QStringLiteral("元の関数 F は (1 x マイナス 1) かける マイナス レー点イチ"));
}

// The cursor's x after n advances of 0.1 added one by one is said as origin + n/10, never its drift:
// within half a unit of its last spoken digit of that decimal (worked out in long double).
struct WalkCase {
    const char *name;
    double origin;
};

class Walk : public testing::TestWithParam<WalkCase> {};

TEST_P(Walk, PositionIsTheDecimalNotTheDrift)
{
    const double origin = GetParam().origin;
    double x = origin;
    for (long long n = 0; n <= 300; ++n, x += 0.1) {
        // The step count must come back from the drifted x alone. The test stops at a wrong count,
        // since the comparisons below would then be about another position.
        ASSERT_EQ(WalkSteps(origin, x), n) << "after " << n << " advances";
        // One division instead of n additions, so this reference does not gather the drift that x
        // does.
        const long double exact = static_cast<long double>(origin) + static_cast<long double>(n) / 10;
        const QString said = SpokenNumber(WalkPosition(origin, n));
        QString digits = SpokenDecimal(said);
        ASSERT_FALSE(digits.isEmpty()) << said.toStdString();
        const double value = digits.toDouble();
        // The sign goes only after the value has been read, so that the counts below see digits
        // and the point alone.
        digits.remove(QLatin1Char('-'));
        // "4.4125" has 6 characters with the point at index 1, which gives 4 places and a
        // tolerance of 0.00005.
        const int places =
            digits.contains(QLatin1Char('.')) ? int(digits.size() - digits.indexOf(QLatin1Char('.')) - 1) : 0;
        // The 1e-12 leaves room for the rounding of the doubles themselves when the exact value
        // lies halfway between two spoken ones.
        EXPECT_LE(std::fabs(value - double(exact)), 0.5 * std::pow(10.0, -places) + 1e-12) << said.toStdString();
        QString significant = digits;
        // Zeros at the end are dropped only from a whole number, where they merely fill places:
        // 123460 counts as five digits. This must come before the point is removed, as it could
        // not be told afterwards.
        if (!significant.contains(QLatin1Char('.')))
            while (significant.endsWith(QLatin1Char('0')) && significant.size() > 1)
                significant.chop(1);
        significant.remove(QLatin1Char('.'));
        // Zeros in front do not count either: "0.0625" has become "00625" and ends as "625". The
        // size check keeps one digit of a plain "0".
        while (significant.startsWith(QLatin1Char('0')) && significant.size() > 1)
            significant.remove(0, 1);
        EXPECT_LE(significant.size(), 5) << said.toStdString();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Origins, Walk, testing::Values(
    WalkCase{"eighths", -4.4125}, WalkCase{"whole", -5}, WalkCase{"sevenths_of_a_pixel", -547.0 / 98},
    WalkCase{"far_right", 1000.3}),
    [](const testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(Walk, OriginPlusWholeStepsReachingZeroIsSaidZero)
{
    double x = -5;
    for (int n = 0; n < 50; ++n)
        x += 0.1;
    // Makes sure the case is a real one: if the sum were exactly 0, the next line would prove
    // nothing about drift.
    EXPECT_NE(x, 0.0); // the drift of fifty additions
    // WalkSteps turns the drifted sum back into 50 steps, and -5 + 50/10 is 0.
    EXPECT_EQ(SpokenNumber(WalkPosition(-5, WalkSteps(-5, x))), QStringLiteral("0"));
}

} // namespace
