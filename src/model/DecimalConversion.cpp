#include "DecimalConversion.h"

#include "CheckedMath.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The decimal digits of m·2^shift, most significant first.
std::string PowerOfTwoDigits(std::uint64_t m, int shift)
{
    constexpr std::uint64_t Base = 1000000000; // limbs of nine digits, least significant first
    std::vector<std::uint64_t> limbs;
    for (; m != 0; m /= Base)
        limbs.push_back(m % Base);
    while (shift > 0) {
        const int k = std::min(shift, 29); // a limb times 2^29 still fits 64 bits
        std::uint64_t carry = 0;
        for (std::uint64_t &limb : limbs) {
            const std::uint64_t v = (limb << k) + carry;
            limb = v % Base;
            carry = v / Base;
        }
        for (; carry != 0; carry /= Base)
            limbs.push_back(carry % Base);
        shift -= k;
    }
    std::string digits = std::to_string(limbs.back());
    for (size_t i = limbs.size() - 1; i-- > 0;) {
        char nine[16];
        std::snprintf(nine, sizeof nine, "%09llu", static_cast<unsigned long long>(limbs[i]));
        digits += nine;
    }
    return digits;
}

// (2^64 - 1)·2^16320, the largest extended value: 4933 digits.
const std::string &LargestExtended()
{
    static const std::string digits = PowerOfTwoDigits(~std::uint64_t(0), 16320);
    return digits;
}

// 2^1024 - 2^970, halfway between the largest double and 2^1024: from there on a value rounds to
// infinity (the tie goes to the even 2^1024). 309 digits.
const std::string &DoubleOverflowThreshold()
{
    static const std::string digits = PowerOfTwoDigits((std::uint64_t(1) << 54) - 1, 970);
    return digits;
}

// The integer digits followed by the fraction digits, as one sequence.
class TDigits {
public:
    TDigits(QStringView integer, QStringView fraction)
        : Integer(integer)
        , Fraction(fraction)
    {
    }
    qsizetype size() const { return Integer.size() + Fraction.size(); }
    char operator[](qsizetype i) const
    {
        return char(i < Integer.size() ? Integer[i].unicode() : Fraction[i - Integer.size()].unicode());
    }

private:
    QStringView Integer, Fraction;
};

// Compares digits[first .. first + count) with a digit string; both start and end with a non-zero
// digit and stand for the same decimal exponent, so a longer one with an equal prefix is larger.
int CompareDigits(const TDigits &digits, qsizetype first, qsizetype count, const std::string &other)
{
    const qsizetype common = std::min<qsizetype>(count, qsizetype(other.size()));
    for (qsizetype i = 0; i < common; ++i) {
        const char a = digits[first + i], b = other[size_t(i)];
        if (a != b)
            return a < b ? -1 : 1;
    }
    return count == qsizetype(other.size()) ? 0 : (count > qsizetype(other.size()) ? 1 : -1);
}

} // namespace

std::optional<double> DecimalToDouble(QStringView integer, QStringView fraction, std::int64_t exponent)
{
    const TDigits digits(integer, fraction);
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    if (first == digits.size())
        return 0.0;
    qsizetype last = digits.size() - 1;
    while (digits[last] == '0')
        --last;
    const qsizetype count = last - first + 1;
    // The value is 0.d1d2…dcount × 10^point, d1 the first significant digit.
    const std::int64_t point = exponent + (integer.size() - first);

    if (point > 4933)
        return std::nullopt; // at least 10^4933
    if (point == 4933) {
        if (CompareDigits(digits, first, count, LargestExtended()) > 0)
            return std::nullopt;
        checked::RaiseOverflow();
    }
    if (point > 309 || (point == 309 && CompareDigits(digits, first, count, DoubleOverflowThreshold()) >= 0))
        checked::RaiseOverflow();
    if (point <= -324)
        return 0.0; // below 10^-324, less than half the smallest subnormal

    // The first 800 significant digits decide the rounding: a double, or a midpoint between two,
    // written out in decimal has at most 767 of them. Digits past those only say "a little more",
    // which a 1 in the next place says as well.
    constexpr qsizetype Kept = 800;
    char text[Kept + 1 + 24];
    qsizetype n = 0;
    for (qsizetype i = first; i <= last && n < Kept; ++i)
        text[n++] = digits[i];
    if (count > Kept)
        text[n++] = '1';
    const std::int64_t scale = point - n; // the value is the digits as an integer × 10^scale
    text[n++] = 'e';
    const auto written = std::to_chars(text + n, text + sizeof text, scale);
    double value = 0;
    const auto read = std::from_chars(text, written.ptr, value, std::chars_format::scientific);
    if (read.ec == std::errc::result_out_of_range)
        return 0.0; // below half the smallest subnormal: the overflow side was settled above
    return value;
}
