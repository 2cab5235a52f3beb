/*
 * Checks the model that turns typed coefficient texts into a quartic, its multiplier and its
 * derivative, and that parses, evaluates and formats numbers. SetCoefficients writes one shared
 * polynomial, which Polynomial, EvalF and EvalSlope read afterwards, so a test sets its own
 * coefficients before looking at them. The parameterised tests take their inputs and expected
 * results from tables of small structs, handed over through GetParam.
 */
#include "Polynomial.h"
#include "RuntimeErrors.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <string>

namespace {

// Gives F(x) = 0.1·(x⁴ + x³ - 9x² - 9x): the texts run from the highest power down to the
// constant, with the multiplier last. Call it again wherever a test has changed the shared
// coefficients.
void ApplyDefaults()
{
    SetCoefficients(u"1", u"1", u"-9", u"-9", u"0", u"0.1");
}

QStringList DerivativeTexts()
{
    const TPolynomial &p = Polynomial();
    // The derivative's coefficients are 4·1, 3·1, 2·(-9) and -9. The multiplier is not folded into
    // them but follows as a text of its own.
    return {FormatNumber(p.g3, u'.'), FormatNumber(p.g2, u'.'), FormatNumber(p.g1, u'.'), FormatNumber(p.g0, u'.'),
            FormatNumber(p.k, u'.')};
}

} // namespace

TEST(Coefficients, DefaultsGiveTheDerivativeTheWindowShows)
{
    ApplyDefaults();
    const TPolynomial &p = Polynomial();
    EXPECT_EQ(p.a4, 1);
    EXPECT_EQ(p.a3, 1);
    EXPECT_EQ(p.a2, -9);
    EXPECT_EQ(p.a1, -9);
    EXPECT_EQ(p.a0, 0);
    EXPECT_EQ(p.k, 0.1);
    EXPECT_EQ(DerivativeTexts(), (QStringList{"4", "3", "-18", "-9", "0.1"}));
}

TEST(Evaluation, CarriesExtendedPrecisionToTheLastRounding)
{
    ApplyDefaults();
    EXPECT_EQ(EvalF(2.5), -2.40625);
    // Unlike the stored g3 to g0, the slope includes the multiplier: 62.5 + 18.75 - 45 - 9 =
    // 27.25, times 0.1 is 2.725.
    EXPECT_EQ(EvalSlope(2.5), 2.725);
    // The comparison is exact on purpose: a tolerance would accept the plain double result below
    // as well.
    EXPECT_EQ(EvalF(-5.3), 43.50610999999999);
    EXPECT_EQ(EvalSlope(-5.3), -42.483799999999995);

    // The same Horner steps in plain doubles land on a different value.
    volatile double x = -5.3;
    // In decimals the steps give -5.3, 22.79, -73.087, 435.0611 and 43.50611. The volatile x keeps
    // the compiler from folding them into a constant.
    double r = x * 1;
    r = (r + 1) * x;
    r = (r - 9) * x;
    r = (r - 9) * x;
    r = (r + 0) * 0.1;
    EXPECT_EQ(r, 43.50611);
}

TEST(Evaluation, AValueBeyondTheDoubleRangeIsAnOverflow)
{
    // With F = x⁴ and slope 4x³, the calls below reach 1e400 and 4e450, past the double limit of
    // about 1.8e308.
    SetCoefficients(u"1", u"0", u"0", u"0", u"0", u"1");
    EXPECT_THROW(EvalF(1e100), EOverflow);
    EXPECT_THROW(EvalSlope(1e150), EOverflow);
    EXPECT_NO_THROW(EvalF(1e70)); // 1e280 is still a double
}

// The name becomes the end of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct MultiplierCase {
    const char *name;
    const char16_t *text;
};

class Multiplier : public testing::TestWithParam<MultiplierCase> {};

TEST_P(Multiplier, EmptyMalformedOrZeroMeansOne)
{
    SetCoefficients(u"1", u"1", u"-9", u"-9", u"0", GetParam().text);
    // The inputs get here by different ways: a malformed text reads as 0, "-0" compares equal to
    // 0, and "1e-400" is too small for a double and becomes 0.
    EXPECT_EQ(Polynomial().k, 1.0);
    EXPECT_EQ(FormatNumber(Polynomial().k, u'.'), "1");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, Multiplier,
                         testing::Values(MultiplierCase{"empty", u""}, MultiplierCase{"space", u" "},
                                         MultiplierCase{"zero", u"0"}, MultiplierCase{"negative_zero", u"-0"},
                                         MultiplierCase{"letters", u"abc"}, MultiplierCase{"underflow", u"1e-400"}),
                         [](const auto &info) { return std::string(info.param.name); });
// clang-format on

struct ParseCase {
    const char *name;
    const char16_t *text;
    // Write -0.0 where the sign of zero must survive, since the test checks the sign bit too.
    double value;
};

class Grammar : public testing::TestWithParam<ParseCase> {};

// An exponent without digits is dropped, so "1e" is 1. Blanks are accepted around a number but not
// inside it, and a tab does not count as a blank.
TEST_P(Grammar, GivesTheValueOrZero)
{
    const double parsed = ParseNumber(QStringView(GetParam().text), u'.');
    EXPECT_EQ(parsed, GetParam().value);
    // EXPECT_EQ takes 0 and -0.0 as equal, so the sign needs its own check: "-." keeps its minus,
    // a lone "-" does not.
    EXPECT_EQ(std::signbit(parsed), std::signbit(GetParam().value)); // malformed is +0, "-0" is -0
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, Grammar,
    testing::Values(ParseCase{"spaces_around", u" 2.5 ", 2.5}, ParseCase{"plus_point_five", u"+.5", 0.5},
                    ParseCase{"trailing_point", u"5.", 5}, ParseCase{"lone_point", u".", 0},
                    ParseCase{"lone_minus", u"-", 0}, ParseCase{"minus_point", u"-.", -0.0},
                    ParseCase{"point_exponent", u".E5", 0}, ParseCase{"empty_exponent", u"1e", 1},
                    ParseCase{"signed_exponent", u"1E+2", 100}, ParseCase{"negative_exponent", u"2e-3", 0.002},
                    ParseCase{"comma_is_not_the_separator", u"1,5", 0}, ParseCase{"hex", u"0x10", 0},
                    ParseCase{"exponent_past_the_limit", u"1e5000", 0}, ParseCase{"two_points", u"1.2.3", 0},
                    ParseCase{"tab", u"\t1", 0}, ParseCase{"full_width_digit", u"１", 0},
                    ParseCase{"only_blanks", u"   ", 0}, ParseCase{"space_inside", u"1 2", 0},
                    ParseCase{"minus_zero", u"-0", -0.0}, ParseCase{"minus_nine", u"-9", -9},
                    ParseCase{"point_one", u"0.1", 0.1}, ParseCase{"many_digits", u"123456789012345678901234567890", 1.2345678901234568e29},
                    ParseCase{"near_the_top", u"1.7976931348623157e308", 1.7976931348623157e308},
                    ParseCase{"subnormal", u"5e-324", 5e-324}, ParseCase{"below_subnormal", u"1e-4000", 0},
                    ParseCase{"exponent_499x", u"1e-4999", 0}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// What counts as 0 for the model is told apart from a 0 typed, for what a screen reader says.
TEST(Grammar, ReadingTellsAMalformedTextFromZero)
{
    EXPECT_EQ(ReadNumber(u"0", u'.'), std::optional<double>(0));
    EXPECT_EQ(ReadNumber(u" 2.5 ", u'.'), std::optional<double>(2.5));
    // ParseNumber gives 0 for these same texts; the empty optional is what keeps them apart from a
    // typed "0".
    for (const char16_t *malformed : {u"", u"   ", u"1.2.3", u"-", u"1e5000", u"1,5"})
        EXPECT_FALSE(ReadNumber(malformed, u'.').has_value()) << QString::fromUtf16(malformed).toStdString();
    EXPECT_THROW(ReadNumber(u"1e400", u'.'), EOverflow);
}

// A plain TEST can share the name Grammar with the fixture because the parameterised tests are
// registered under their prefix, as Texts/Grammar.
TEST(Grammar, TheLocaleSeparatorServesParsingAndFormatting)
{
    EXPECT_EQ(ParseNumber(u"1,5", u','), 1.5);
    EXPECT_EQ(ParseNumber(u"1.5", u','), 0);
    EXPECT_EQ(FormatNumber(-0.25, u','), "-0,25");
    EXPECT_EQ(FormatNumber(1.5e-7, u','), "1,5E-7");
}

TEST(Grammar, ValuesBeyondTheDoubleRangeOverflowWhileBeyondExtendedAreMalformed)
{
    // Extended precision reaches about 1.19e4932. 1e400 fits there but not in a double, so it is a
    // number that overflows, while 1e5000 fits in neither and counts as malformed.
    EXPECT_THROW(ParseNumber(u"1e400", u'.'), EOverflow);
    EXPECT_THROW(ParseNumber(u"-1e500", u'.'), EOverflow);
    EXPECT_EQ(ParseNumber(u"1e5000", u'.'), 0);
    const QString tooManyDigits = QStringLiteral("1") + QString(4933, u'0'); // 10^4933, past the extended range
    // The same limit holds when the size comes from the digits alone, without an exponent.
    EXPECT_EQ(ParseNumber(tooManyDigits, u'.'), 0);
}

// Nothing here measures time: a reader that rescanned the text for each character would show up as
// a test that hardly ends.
TEST(Grammar, AMillionCharactersAreReadInOnePass)
{
    EXPECT_EQ(ParseNumber(QString(1000000, u'7'), u'.'), 0); // 10^999999: malformed
    // This 0 is an underflow of a well-formed number, not the malformed 0 of the line above.
    EXPECT_EQ(ParseNumber(QStringLiteral("0.") + QString(1000000, u'0') + QStringLiteral("1"), u'.'), 0);
    EXPECT_EQ(ParseNumber(QString(1000000, u' ') + QStringLiteral("3") + QString(1000000, u' '), u'.'), 3);
    EXPECT_EQ(ParseNumber(QStringLiteral("1.") + QString(1000000, u'0'), u'.'), 1);
}

TEST(SetCoefficients, AnOverflowStopsAtItsTextAndKeepsWhatCameBefore)
{
    ApplyDefaults();
    EXPECT_THROW(SetCoefficients(u"2", u"1e400", u"5", u"6", u"7", u"3"), EOverflow);
    // The reference is taken once and still shows the new values after the later SetCoefficients
    // calls.
    const TPolynomial &p = Polynomial();
    EXPECT_EQ(p.k, 3);  // read first
    EXPECT_EQ(p.a4, 2); // before the faulty text
    EXPECT_EQ(p.a3, 1); // the faulty one and all after keep their values
    EXPECT_EQ(p.a2, -9);
    // The derivative is worked out only after the texts are read: with a4 already 2, a fresh g3
    // would be 8.
    EXPECT_EQ(p.g3, 4);

    ApplyDefaults();
    // Here the texts are all readable, so the coefficients are stored, and the throw comes from
    // the product 3·1e308. Had the work gone on, g1 would be 2·2 = 4.
    EXPECT_THROW(SetCoefficients(u"1", u"1e308", u"2", u"3", u"4", u"1"), EOverflow); // g2 = 3e308
    EXPECT_EQ(p.a0, 4);
    EXPECT_EQ(p.g3, 4);
    EXPECT_EQ(p.g1, -18); // after the faulty product
}

TEST(SetCoefficients, TheConstantTermIsItsOwnDerivativeBox)
{
    SetCoefficients(u"0", u"0", u"0", u"1000000000000005", u"0", u"1");
    // The value has sixteen digits and is exact in a double. Its last digit, 5, rounds away from
    // zero; rounding half to even would give "1E15".
    EXPECT_EQ(FormatNumber(Polynomial().g0, u'.'), "1.00000000000001E15");
}

struct FormatCase {
    const char *name;
    double value;
    const char *text;
};

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, WritesFifteenSignificantDigits)
{
    // Plain notation serves from 0.0001 to below 1e15, and E notation outside that. Rounding comes
    // before the choice of exponent, so 9.9999999999999995e20 carries into "1E21", and zeros at
    // the end of a fraction are dropped.
    EXPECT_EQ(FormatNumber(GetParam().value, u'.'), QString::fromUtf8(GetParam().text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Values, Format,
    testing::Values(FormatCase{"four", 4, "4"}, FormatCase{"minus_eighteen", -18, "-18"},
                    FormatCase{"tenth", 0.1, "0.1"}, FormatCase{"thousand", 1000, "1000"},
                    FormatCase{"ten_to_minus_four", 1e-4, "0.0001"}, FormatCase{"fifteen_nines", 1e15 - 1, "999999999999999"},
                    FormatCase{"ten_to_fifteen", 1e15, "1E15"}, FormatCase{"ten_to_minus_five", 1e-5, "1E-5"},
                    FormatCase{"one_and_half_e_minus_seven", 1.5e-7, "1.5E-7"}, FormatCase{"minus_zero", -0.0, "0"},
                    FormatCase{"sixteenth_five_rounds_up", 1e15 + 5, "1.00000000000001E15"},
                    FormatCase{"two_to_minus_22", std::ldexp(1.0, -22), "2.38418579101563E-7"},
                    FormatCase{"carry_through_nines", 9.9999999999999995e20, "1E21"},
                    FormatCase{"third", 1.0 / 3, "0.333333333333333"}, FormatCase{"largest", 1.7976931348623157e308, "1.79769313486232E308"},
                    FormatCase{"smallest", 5e-324, "4.94065645841247E-324"}, FormatCase{"pi_times_100", 314.159265358979, "314.159265358979"},
                    FormatCase{"slope_at_minus_5_3", -42.483799999999995, "-42.4838"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on
