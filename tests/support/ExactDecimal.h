#pragma once
// An exact reference for reading coefficient texts, for tests and the fuzzer: the text is split by
// searching for its parts, its value is an exact fraction of big integers, and the rounding to double
// is a long division with the remainder compared against half the divisor. It shares nothing with the
// program's reader but the rules of the grammar.

#include <boost/multiprecision/cpp_int.hpp>

#include <QStringView>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace exact {

// Without expression templates, so that every expression is a number.
using cpp_int = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>, boost::multiprecision::et_off>;

struct TReading {
    enum Kind { Value, Malformed, Overflow, TooLong } Kind;
    double Number = 0; // for Value
};

inline cpp_int Pow10(unsigned n)
{
    return boost::multiprecision::pow(cpp_int(10), n);
}

// (2^64 - 1)·2^16320, the largest extended value, and 2^1024 - 2^970, where doubles overflow.
inline const cpp_int &LargestExtended()
{
    static const cpp_int value = (cpp_int(1) << 16384) - (cpp_int(1) << 16320);
    return value;
}
inline const cpp_int &DoubleOverflowThreshold()
{
    static const cpp_int value = (cpp_int(1) << 1024) - (cpp_int(1) << 970);
    return value;
}

// num / den (both positive, below the overflow threshold) to the nearest double, ties to even.
inline double RoundQuotient(const cpp_int &num, const cpp_int &den)
{
    // e = floor(log2(num / den)).
    long e = long(boost::multiprecision::msb(num)) - long(boost::multiprecision::msb(den));
    const bool below = e >= 0 ? num < (den << unsigned(e)) : (num << unsigned(-e)) < den;
    if (below)
        --e;
    // 53 bits of quotient, fewer where the result is subnormal (the last place is then 2^-1074).
    const long b = std::max(e - 52, -1074L);
    const cpp_int n = b < 0 ? num << unsigned(-b) : num;
    const cpp_int d = b > 0 ? den << unsigned(b) : den;
    cpp_int q = n / d;
    const cpp_int r2 = (n % d) * 2;
    if (r2 > d || (r2 == d && (q & 1) != 0))
        ++q;
    return std::ldexp(q.convert_to<double>(), int(b));
}

// The reading of a text with the given separator. Texts of more than maxDigits significant digits
// are not worked out (TooLong), so that a caller can bound the cost.
inline TReading Read(QStringView text, char16_t separator, std::size_t maxDigits = 20000)
{
    const std::u16string s(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    const std::size_t begin = s.find_first_not_of(u' ');
    if (begin == std::u16string::npos)
        return {TReading::Malformed};
    const std::size_t end = s.find_last_not_of(u' ') + 1;
    std::u16string body = s.substr(begin, end - begin);
    bool negative = false;
    if (body[0] == u'+' || body[0] == u'-') {
        negative = body[0] == u'-';
        body.erase(0, 1);
    }
    auto allDigits = [](const std::u16string &t) { return t.find_first_not_of(u"0123456789") == std::u16string::npos; };
    // The mantissa ends at the first e or E; what follows is the exponent.
    const std::size_t e = body.find_first_of(u"eE");
    const std::u16string mantissa = body.substr(0, e);
    const std::u16string exponentText = e == std::u16string::npos ? u"" : body.substr(e + 1);
    const std::size_t sep = mantissa.find(separator);
    const std::u16string integer = mantissa.substr(0, sep);
    const std::u16string fraction = sep == std::u16string::npos ? u"" : mantissa.substr(sep + 1);
    if (!allDigits(integer) || !allDigits(fraction) || (integer.empty() && sep == std::u16string::npos))
        return {TReading::Malformed};
    long exponent = 0;
    if (e != std::u16string::npos) {
        std::u16string digits = exponentText;
        bool negativeExponent = false;
        if (!digits.empty() && (digits[0] == u'+' || digits[0] == u'-')) {
            negativeExponent = digits[0] == u'-';
            digits.erase(0, 1);
        }
        if (!allDigits(digits))
            return {TReading::Malformed};
        for (char16_t c : digits) {
            if (exponent >= 500)
                return {TReading::Malformed}; // a digit left over once the exponent reached 500
            exponent = exponent * 10 + (c - u'0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    std::u16string all = integer + fraction;
    const std::size_t first = all.find_first_not_of(u'0');
    const double zero = negative ? -0.0 : 0.0;
    if (first == std::u16string::npos)
        return {TReading::Value, zero};
    const std::size_t last = all.find_last_not_of(u'0');
    const std::string significant(all.begin() + long(first), all.begin() + long(last) + 1);
    // value = significant × 10^scale
    const long scale = exponent - long(fraction.size()) + long(all.size() - 1 - last);
    const long magnitude = scale + long(significant.size()); // value < 10^magnitude
    if (magnitude > 5000)
        return {TReading::Malformed}; // above 10^4999
    if (magnitude < -400)
        return {TReading::Value, zero}; // below 10^-400
    if (significant.size() > maxDigits)
        return {TReading::TooLong};
    const cpp_int digits(significant);
    const cpp_int num = scale >= 0 ? digits * Pow10(unsigned(scale)) : digits;
    const cpp_int den = scale >= 0 ? cpp_int(1) : Pow10(unsigned(-scale));
    if (num > LargestExtended() * den)
        return {TReading::Malformed};
    if (num >= DoubleOverflowThreshold() * den)
        return {TReading::Overflow};
    const double value = RoundQuotient(num, den);
    return {TReading::Value, negative ? -value : value};
}

// The exact decimal of mantissa·2^exponent, in full.
inline std::string Decimal(const cpp_int &mantissa, long exponent)
{
    if (exponent >= 0)
        return (mantissa << unsigned(exponent)).str();
    std::string digits = (mantissa * boost::multiprecision::pow(cpp_int(5), unsigned(-exponent))).str();
    const std::size_t places = std::size_t(-exponent);
    if (digits.size() <= places)
        digits.insert(0, places - digits.size() + 1, '0');
    digits.insert(digits.size() - places, 1, '.');
    return digits;
}

} // namespace exact
