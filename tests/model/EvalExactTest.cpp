// EvalF and EvalSlope against an exact binary reference: each Horner operation is worked out on big
// integers and rounded to a 64-bit significand, ties to even, as the extended arithmetic does, and
// the result is rounded to a double once at the end.
#include "ExactDecimal.h"
#include "Polynomial.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using exact::cpp_int;

// m·2^e, exactly.
struct Binary {
    cpp_int m;
    long e = 0;
};

Binary Exact(double v)
{
    int e = 0;
    const double f = std::frexp(v, &e); // v = f·2^e, f a 53-bit fraction
    return {cpp_int(static_cast<long long>(std::ldexp(f, 53))), long(e) - 53};
}

// To `bits` significant bits, the nearest, ties to the even neighbour.
Binary Rounded(const Binary &v, unsigned bits)
{
    if (v.m == 0)
        return {};
    const cpp_int magnitude = boost::multiprecision::abs(v.m);
    const unsigned length = unsigned(boost::multiprecision::msb(magnitude)) + 1;
    if (length <= bits)
        return v;
    const unsigned dropped = length - bits;
    cpp_int kept = magnitude >> dropped;
    const cpp_int rest = magnitude - (kept << dropped);
    const cpp_int half = cpp_int(1) << (dropped - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    return {v.m < 0 ? cpp_int(-kept) : kept, v.e + long(dropped)};
}

// The extended operations: exact, then to 64 bits.
Binary Mul(const Binary &a, const Binary &b)
{
    return Rounded({a.m * b.m, a.e + b.e}, 64);
}

Binary Add(const Binary &a, const Binary &b)
{
    const long e = std::min(a.e, b.e);
    return Rounded({(a.m << unsigned(a.e - e)) + (b.m << unsigned(b.e - e)), e}, 64);
}

// The final rounding; the table keeps every value well inside the normal double range.
double ToDouble(const Binary &v)
{
    const Binary r = Rounded(v, 53);
    return std::ldexp(r.m.convert_to<double>(), int(r.e));
}

// Horner's scheme over the coefficients, highest first, times k at the end.
double Horner(const std::vector<double> &coefficients, double k, double x)
{
    const Binary bx = Exact(x);
    Binary r = Mul(bx, Exact(coefficients[0]));
    for (size_t i = 1; i < coefficients.size(); ++i) {
        r = Add(r, Exact(coefficients[i]));
        if (i + 1 < coefficients.size())
            r = Mul(r, bx);
    }
    return ToDouble(Mul(r, Exact(k)));
}

// The same with k applied to every coefficient first, the products kept in extended precision or
// rounded to double: the orders the program must not use.
double HornerScaledFirst(const std::vector<double> &coefficients, double k, double x, bool toDouble)
{
    const Binary bx = Exact(x), bk = Exact(k);
    auto scaled = [&](double a) {
        const Binary product = Mul(Exact(a), bk);
        return toDouble ? Exact(ToDouble(product)) : product;
    };
    Binary r = Mul(bx, scaled(coefficients[0]));
    for (size_t i = 1; i < coefficients.size(); ++i) {
        r = Add(r, scaled(coefficients[i]));
        if (i + 1 < coefficients.size())
            r = Mul(r, bx);
    }
    return ToDouble(r);
}

struct Case {
    QString texts[6]; // a4 to a0, then k
    double a[5] = {};
    double k = 0;
    double x = 0;
};

std::string Shown(const Case &c)
{
    std::ostringstream s;
    s.precision(17);
    s << "a4..a0 =";
    for (int i = 0; i < 5; ++i)
        s << ' ' << c.texts[i].toStdString();
    s << ", k = " << c.texts[5].toStdString() << ", x = " << c.x;
    return s.str();
}

std::string Bits(double got, double want)
{
    std::ostringstream s;
    s << std::hexfloat << ": got " << got << ", want " << want;
    return s.str();
}

// The value a text reads as, by the exact reader.
double Read(const QString &text)
{
    return exact::Read(text, u'.').Number;
}

double ReferenceF(const Case &c)
{
    return Horner({c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]}, c.k, c.x);
}

// The derivative's coefficients are the products 4·a4, 3·a3 and 2·a2 rounded to double.
std::vector<double> Derivative(const Case &c)
{
    auto times = [](double a, int n) { return ToDouble(Rounded({Exact(a).m * n, Exact(a).e}, 64)); };
    return {times(c.a[0], 4), times(c.a[1], 3), times(c.a[2], 2), c.a[3]};
}

double ReferenceSlope(const Case &c)
{
    return Horner(Derivative(c), c.k, c.x);
}

// Whether k applied to each coefficient first, the products kept in extended precision, would
// change F or f.
bool ScalingFirstInExtendedDiffers(const Case &c)
{
    return HornerScaledFirst({c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]}, c.k, c.x, false) != ReferenceF(c) ||
           HornerScaledFirst(Derivative(c), c.k, c.x, false) != ReferenceSlope(c);
}

// Coefficients and multipliers as a user types them (a few decimal digits) or as full doubles;
// x as the walk meets it (tenths) or anywhere in a view. Then, from further random cases, those
// where scaling each coefficient first in extended precision changes the result: few of them do,
// because the 64-bit difference seldom survives the rounding to double.
std::vector<Case> Table()
{
    std::mt19937_64 random(15);
    auto pick = [&](int n) { return int(random() % std::uint64_t(n)); };
    auto decimal = [&] {
        const int whole = pick(41) - 20;
        const int places = pick(4);
        QString text = QString::number(whole);
        if (places > 0) {
            text += u'.';
            for (int i = 0; i < places; ++i)
                text += QChar(u'0' + pick(10));
        }
        if (whole == 0 && pick(2))
            text.prepend(u'-');
        return text;
    };
    auto fullDouble = [&](double range) {
        const double v = std::ldexp(double(random() >> 11), -53) * 2 * range - range;
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr; // the shortest text that reads back
        return QString::fromLatin1(buffer, int(end - buffer));
    };
    auto randomCase = [&] {
        Case c;
        for (int i = 0; i < 5; ++i)
            c.texts[i] = pick(3) ? decimal() : fullDouble(30);
        do
            c.texts[5] = pick(2) ? decimal() : fullDouble(4);
        while (Read(c.texts[5]) == 0);
        for (int i = 0; i < 5; ++i)
            c.a[i] = Read(c.texts[i]);
        c.k = Read(c.texts[5]);
        c.x = pick(2) ? double(pick(201) - 100) / 10 : std::ldexp(double(random() >> 11), -53) * 24 - 12;
        return c;
    };
    std::vector<Case> table;
    for (int n = 0; n < 3000; ++n)
        table.push_back(randomCase());
    for (int found = 0, tries = 0; found < 20 && tries < 1000000; ++tries) {
        const Case c = randomCase();
        if (ScalingFirstInExtendedDiffers(c)) {
            table.push_back(c);
            ++found;
        }
    }
    return table;
}

} // namespace

// The reference itself, on the values the default polynomial is known to give.
TEST(ExactHorner, GivesTheWorkedExamples)
{
    Case c;
    const double defaults[] = {1, 1, -9, -9, 0};
    std::copy(std::begin(defaults), std::end(defaults), c.a);
    c.k = 0.1;
    c.x = -5.3;
    EXPECT_EQ(ReferenceF(c), 43.50610999999999);
    EXPECT_EQ(ReferenceSlope(c), -42.483799999999995);
    c.x = 2.5;
    EXPECT_EQ(ReferenceF(c), -2.40625);
    EXPECT_EQ(ReferenceSlope(c), 2.725);
}

TEST(Evaluation, FAndItsSlopeMatchTheExactReferenceBitForBit)
{
    int scaledInDoubleDiffers = 0, scaledInExtendedDiffers = 0;
    for (const Case &c : Table()) {
        SetCoefficients(c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4], c.texts[5]);
        const double f = ReferenceF(c), slope = ReferenceSlope(c);
        ASSERT_EQ(EvalF(c.x), f) << Shown(c) << Bits(EvalF(c.x), f);
        ASSERT_EQ(EvalSlope(c.x), slope) << Shown(c) << Bits(EvalSlope(c.x), slope);
        scaledInDoubleDiffers += HornerScaledFirst({c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]}, c.k, c.x, true) != f;
        scaledInExtendedDiffers += ScalingFirstInExtendedDiffers(c);
    }
    // The table tells the right order from k applied to each coefficient first, either way.
    EXPECT_GT(scaledInDoubleDiffers, 100);
    EXPECT_GE(scaledInExtendedDiffers, 20);
}
