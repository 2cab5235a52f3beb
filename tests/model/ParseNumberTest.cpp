// ParseNumber against an exact big-integer reference: boundary texts on each side of every
// threshold, and random long digit strings.
#include "ExactDecimal.h"
#include "Polynomial.h"
#include "RuntimeErrors.h"

#include <gtest/gtest.h>

#include <QString>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <random>
#include <string>

namespace {

using exact::cpp_int;
using exact::Decimal;

std::string Shown(QStringView text)
{
    const QString s = text.toString();
    return (s.size() > 120 ? s.left(60) + QStringLiteral("…") + s.right(60) : s).toStdString();
}

// What the program reads must be what the reference reads, to the bit (the sign of zero included).
void ExpectReference(QStringView text, char16_t separator = u'.')
{
    const exact::TReading want = exact::Read(text, separator);
    ASSERT_NE(want.Kind, exact::TReading::TooLong) << Shown(text);
    if (want.Kind == exact::TReading::Overflow) {
        EXPECT_THROW(ParseNumber(text, separator), EOverflow) << Shown(text);
        return;
    }
    double got = 0;
    try {
        got = ParseNumber(text, separator);
    } catch (const std::exception &error) {
        ADD_FAILURE() << Shown(text) << " raised " << error.what();
        return;
    }
    const double expected = want.Kind == exact::TReading::Malformed ? 0.0 : want.Number;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
        << Shown(text) << ": got " << got << ", want " << expected;
}

QString Text(const std::string &s)
{
    return QString::fromStdString(s);
}

// One unit in the 90th decimal place after the point, to nudge an exact decimal up or down.
std::string Nudged(const std::string &decimal, bool up)
{
    std::string s = decimal.find('.') == std::string::npos ? decimal + "." : decimal;
    const std::size_t places = s.size() - s.find('.') - 1;
    if (places < 90)
        s.append(90 - places, '0');
    if (up)
        return s + "1";
    // Down: borrow from the last non-zero digit and fill with nines.
    std::size_t i = s.size() - 1;
    while (s[i] == '0' || s[i] == '.')
        s[i] = s[i] == '.' ? '.' : '9', --i;
    --s[i];
    return s + "9";
}

// A tie carried past the 800 significant digits that decide the rounding: 900 zeros, then `tail`.
std::string FarOut(const std::string &decimal, const char *tail)
{
    return decimal + std::string(decimal.find('.') == std::string::npos ? "." : "") + std::string(900, '0') + tail;
}

struct Boundary {
    const char *name;
    std::string text;
    double value; // what it must read, when it reads a value
    enum { Value, Overflow, Malformed } kind;
};

void PrintTo(const Boundary &b, std::ostream *os)
{
    *os << b.name;
}

std::vector<Boundary> Boundaries()
{
    const cpp_int one = 1;
    const std::string tieAboveOne = Decimal((one << 53) + 1, -53); // 1 + 2^-53
    const std::string threshold = Decimal((one << 54) - 1, 970);   // 2^1024 - 2^970
    const std::string largestExtended = Decimal((one << 64) - 1, 16320);
    const std::string normalMidpoint = Decimal((one << 53) - 1, -1075); // between the two sides
    const std::string halfSmallest = Decimal(one, -1075);               // half of 2^-1074
    const std::string tieTwenty = Decimal((one << 66) + 8192, 0);       // 20 digits, a tie at 53 bits
    const std::string tieAboveMin = Decimal((one << 53) + 1, -1075);    // 767 digits, DBL_MIN's even side
    return {
        {"tie_above_one_goes_to_even", tieAboveOne, 1.0, Boundary::Value},
        {"just_above_the_tie_above_one", Nudged(tieAboveOne, true), 1 + DBL_EPSILON, Boundary::Value},
        {"just_below_the_tie_above_one", Nudged(tieAboveOne, false), 1.0, Boundary::Value},
        {"below_the_overflow_threshold", Nudged(threshold, false), DBL_MAX, Boundary::Value},
        {"threshold_minus_one", (cpp_int(threshold) - 1).str(), DBL_MAX, Boundary::Value},
        {"the_overflow_threshold_itself", threshold, 0, Boundary::Overflow},
        {"threshold_plus_one", (cpp_int(threshold) + 1).str(), 0, Boundary::Overflow},
        {"just_above_the_threshold", Nudged(threshold, true), 0, Boundary::Overflow},
        {"the_largest_extended_value", largestExtended, 0, Boundary::Overflow},
        {"just_below_the_largest_extended", Nudged(largestExtended, false), 0, Boundary::Overflow},
        {"largest_extended_plus_one", (cpp_int(largestExtended) + 1).str(), 0, Boundary::Malformed},
        {"just_above_the_largest_extended", Nudged(largestExtended, true), 0, Boundary::Malformed},
        {"midpoint_below_the_smallest_normal", normalMidpoint, DBL_MIN, Boundary::Value},
        {"just_below_that_midpoint", Nudged(normalMidpoint, false), DBL_MIN - DBL_TRUE_MIN, Boundary::Value},
        {"half_the_smallest_subnormal", halfSmallest, 0, Boundary::Value},
        {"just_above_half_the_smallest_subnormal", Nudged(halfSmallest, true), DBL_TRUE_MIN, Boundary::Value},
        {"twenty_digit_tie", tieTwenty, 0x1p66, Boundary::Value},
        {"twenty_digit_tie_and_a_bit", tieTwenty + ".00000000000000000000000000001", 0x1p66 + 16384, Boundary::Value},
        {"tie_above_one_then_zeros_past_the_kept_digits", FarOut(tieAboveOne, ""), 1.0, Boundary::Value},
        {"tie_above_one_then_a_one_past_the_kept_digits", FarOut(tieAboveOne, "1"), 1 + DBL_EPSILON, Boundary::Value},
        {"long_tie_above_the_smallest_normal_then_zeros", FarOut(tieAboveMin, "000"), DBL_MIN, Boundary::Value},
        {"long_tie_above_the_smallest_normal_then_a_one", FarOut(tieAboveMin, "1"), DBL_MIN + DBL_TRUE_MIN,
         Boundary::Value},
        {"forty_digits", "1234567890123456789012345678901234567890", 1.2345678901234568e39, Boundary::Value},
        {"nineteen_digits", "9007199254740993000", 9007199254740993000.0, Boundary::Value},
    };
}

} // namespace

// The reference itself, on values known by other means.
TEST(ExactReference, ReadsKnownValues)
{
    const auto read = [](const char16_t *text) { return exact::Read(QStringView(text), u'.'); };
    EXPECT_EQ(read(u"0.1").Number, 0.1);
    EXPECT_EQ(read(u"-9").Number, -9.0);
    EXPECT_EQ(read(u" 2.5 ").Number, 2.5);
    EXPECT_EQ(read(u"1.7976931348623157e308").Number, DBL_MAX);
    EXPECT_EQ(read(u"2.2250738585072014e-308").Number, DBL_MIN);
    EXPECT_EQ(read(u"4.9406564584124654e-324").Number, DBL_TRUE_MIN);
    EXPECT_EQ(read(u"0.002877").Number, 0.002877);
    EXPECT_EQ(read(u"1e400").Kind, exact::TReading::Overflow);
    EXPECT_EQ(read(u"1e5000").Kind, exact::TReading::Malformed);
    EXPECT_EQ(read(u"1,5").Kind, exact::TReading::Malformed);
    EXPECT_EQ(read(u"1e").Number, 1.0);
}

class ParseBoundary : public testing::TestWithParam<Boundary> {};

TEST_P(ParseBoundary, ReadsAsTheExactValueRoundsOnce)
{
    const Boundary &b = GetParam();
    const QString text = Text(b.text);
    // The table's own expectation, then the reference's, for the text and its negation.
    switch (b.kind) {
    case Boundary::Value:
        EXPECT_EQ(ParseNumber(text, u'.'), b.value) << b.name;
        EXPECT_EQ(ParseNumber(QStringLiteral("-") + text, u'.'), -b.value) << b.name;
        break;
    case Boundary::Overflow:
        EXPECT_THROW(ParseNumber(text, u'.'), EOverflow);
        break;
    case Boundary::Malformed:
        EXPECT_EQ(ParseNumber(text, u'.'), 0.0);
        EXPECT_FALSE(std::signbit(ParseNumber(QStringLiteral("-") + text, u'.')));
        break;
    }
    ExpectReference(text);
    ExpectReference(QStringLiteral("-") + text);
    // The same value with its point moved into the exponent.
    const std::size_t point = std::min(b.text.find('.'), b.text.size());
    QString moved = text;
    moved.remove(u'.');
    ExpectReference(QStringLiteral("0.") + moved + QStringLiteral("e%1").arg(point));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Thresholds, ParseBoundary, testing::ValuesIn(Boundaries()),
                         [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// Digit strings of 19, 20, 40, 800 and up to 2000 digits with the point anywhere and exponents
// across the whole double range, and texts made to lie on or next to a midpoint between doubles.
TEST(ParseNumberReference, RandomLongTextsReadAsTheExactValue)
{
    std::mt19937_64 random(20261217);
    auto pick = [&](int n) { return int(random() % std::uint64_t(n)); };
    const int lengths[] = {19, 20, 40, 800, 801, 2000};
    for (int round = 0; round < 1500; ++round) {
        const int length = round % 3 == 0 ? lengths[pick(6)] : 1 + pick(round % 2 ? 60 : 1200);
        std::string digits;
        for (int i = 0; i < length; ++i)
            digits += char('0' + pick(10));
        digits.insert(std::size_t(pick(length + 1)), 1, '.');
        const int exponent = pick(700) - 350 - (length > 400 ? pick(length) : 0);
        ExpectReference(Text(digits + "e" + std::to_string(exponent)));
    }
    for (int round = 0; round < 1500; ++round) {
        // A random finite double, the midpoint above it, and either side of that midpoint.
        std::uint64_t bits = random() & 0x7fefffffffffffffu;
        const int biased = int(bits >> 52);
        const cpp_int mantissa = cpp_int((bits & 0xfffffffffffffu) | (biased ? 1ull << 52 : 0));
        const long exponent = (biased ? biased : 1) - 1075;
        const std::string midpoint = Decimal(mantissa * 2 + 1, exponent - 1);
        ExpectReference(Text(midpoint));
        ExpectReference(Text(Nudged(midpoint, true)));
        ExpectReference(Text(Nudged(midpoint, false)));
        ExpectReference(Text(Decimal(mantissa, exponent)));
    }
}

// With a comma as the separator the same texts read the same, and a point is malformed.
TEST(ParseNumberReference, TheSeparatorIsTheCallersAndTheGrammarHolds)
{
    const char16_t *texts[] = {u"1,5",
                               u"1.5",
                               u" -2,25e+3 ",
                               u",",
                               u"-,",
                               u"1,2,3",
                               u"1e499",
                               u"1e4999",
                               u"1e5000",
                               u"1e-4999",
                               u"1e0000000000000000000000002",
                               u"+",
                               u"e5",
                               u",e5",
                               u"1 e5",
                               u"1e 5",
                               u"  ",
                               u"1e+",
                               u"1e-",
                               u"0,000000000000000000000000000000000000000000000000001e-300"};
    for (const char16_t *text : texts) {
        ExpectReference(QStringView(text), u',');
        ExpectReference(QStringView(text), u'.');
    }
}
