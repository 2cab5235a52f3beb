#include "Polynomial.h"

#include "CheckedMath.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

TPolynomial Model;

// 10^n is exact in extended precision up to n = 27 (5^27 < 2^63).
constexpr int ExactPowers = 28;
constexpr auto PowersOfTen = [] {
    std::array<long double, ExactPowers> table{};
    long double p = 1;
    for (long double &entry : table) {
        entry = p;
        p *= 10;
    }
    return table;
}();

long double PowerOfTen(std::int64_t n) // 0 <= n <= 4932
{
    return n < ExactPowers ? PowersOfTen[n] : std::pow(10.0L, static_cast<long double>(n));
}

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The decimal text as an extended value; nullopt when it is malformed or beyond the extended range.
std::optional<long double> Convert(QStringView text, QChar separator)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The digits as one integer: the first 19 significant ones exactly, the rest only counted.
    std::uint64_t mantissa = 0;
    int kept = 0;
    std::int64_t scale = 0; // power of ten the kept digits are to be multiplied by
    bool anyDigit = false;
    auto digits = [&](bool fractional) {
        for (; i < n && IsDigit(text[i]); ++i) {
            anyDigit = true;
            const int d = text[i].unicode() - u'0';
            if (kept < 19 && (mantissa != 0 || d != 0)) {
                mantissa = mantissa * 10 + d;
                ++kept;
                if (fractional)
                    --scale;
            } else if (mantissa == 0) {
                if (fractional)
                    --scale; // a leading zero after the separator
            } else if (!fractional) {
                ++scale; // an integer digit past the kept ones
            }
        }
    };
    digits(false);
    if (i < n && text[i] == separator) {
        ++i;
        digits(true);
        anyDigit = true; // a lone separator means 0
    }
    if (!anyDigit)
        return std::nullopt;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        std::int64_t exponent = 0;
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++].unicode() - u'0');
        scale += negativeExponent ? -exponent : exponent;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    long double value = 0;
    if (mantissa != 0) {
        if (scale + kept - 1 > 4932)
            return std::nullopt; // at least 10^4933
        value = static_cast<long double>(mantissa);
        if (scale >= 0) {
            value *= PowerOfTen(scale);
        } else if (scale >= -4932) {
            value /= PowerOfTen(-scale);
        } else if (scale >= -9864) {
            value = value / PowerOfTen(4932) / PowerOfTen(-scale - 4932);
        } else {
            value = 0; // far below the smallest subnormal
        }
        if (std::isinf(value))
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

const TPolynomial &Polynomial()
{
    return Model;
}

QChar LocaleDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.front() : QChar(u'.');
}

double ParseNumber(QStringView text, QChar separator)
{
    if (text.isEmpty())
        return 0;
    const std::optional<long double> value = Convert(text, separator);
    return value ? checked::ToDouble(*value) : 0.0;
}

double ParseNumber(QStringView text)
{
    return ParseNumber(text, LocaleDecimalSeparator());
}

void SetCoefficients(QStringView textA4, QStringView textA3, QStringView textA2, QStringView textA1,
                     QStringView textA0, QStringView textK)
{
    Model.k = ParseNumber(textK);
    if (Model.k == 0)
        Model.k = 1;
    Model.a4 = ParseNumber(textA4);
    Model.a3 = ParseNumber(textA3);
    Model.a2 = ParseNumber(textA2);
    Model.a1 = ParseNumber(textA1);
    Model.a0 = ParseNumber(textA0);
    Model.g3 = checked::ToDouble(static_cast<long double>(Model.a4) * 4);
    Model.g2 = checked::ToDouble(static_cast<long double>(Model.a3) * 3);
    Model.g1 = checked::ToDouble(static_cast<long double>(Model.a2) * 2);
    Model.g0 = Model.a1;
}

QString FormatNumber(double value, QChar separator)
{
    if (value == 0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // 18 significant digits, correctly rounded: "d.ddddddddddddddddde±x".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    char digits[19];
    digits[0] = buffer[0];
    for (int j = 1; j < 18; ++j)
        digits[j] = buffer[j + 1];
    int exponent = std::atoi(buffer + 20) + 1; // value = 0.d1d2d3… × 10^exponent

    // Then 15 digits, a sixteenth of 5 or more rounding up; a carry may add a digit in front.
    int count = 15;
    if (digits[15] >= '5') {
        int j = 14;
        while (j >= 0 && digits[j] == '9')
            digits[j--] = '0';
        if (j >= 0) {
            ++digits[j];
        } else {
            digits[0] = '1';
            for (int m = 1; m < 15; ++m)
                digits[m] = '0';
            ++exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;

    QString text;
    text.reserve(24);
    if (value < 0)
        text += u'-';
    if (exponent >= -3 && exponent <= 15) {
        if (exponent > 0) {
            for (int j = 0; j < exponent; ++j)
                text += j < count ? QChar(digits[j]) : QChar(u'0');
            if (count > exponent) {
                text += separator;
                for (int j = exponent; j < count; ++j)
                    text += QChar(digits[j]);
            }
        } else {
            text += u'0';
            text += separator;
            for (int j = 0; j < -exponent; ++j)
                text += u'0';
            for (int j = 0; j < count; ++j)
                text += QChar(digits[j]);
        }
    } else {
        text += QChar(digits[0]);
        if (count > 1) {
            text += separator;
            for (int j = 1; j < count; ++j)
                text += QChar(digits[j]);
        }
        text += u'E';
        if (exponent - 1 < 0)
            text += u'-';
        text += QString::number(std::abs(exponent - 1));
    }
    return text;
}

QString FormatNumber(double value)
{
    return FormatNumber(value, LocaleDecimalSeparator());
}

// Every intermediate r stays in extended precision; k is applied to the finished polynomial.
double EvalF(double x)
{
    const long double lx = x;
    long double r = lx * Model.a4;
    r += Model.a3;
    r *= lx;
    r += Model.a2;
    r *= lx;
    r += Model.a1;
    r *= lx;
    r += Model.a0;
    r *= Model.k;
    return checked::ToDouble(r);
}

double EvalSlope(double x)
{
    const long double lx = x;
    long double r = lx * Model.g3;
    r += Model.g2;
    r *= lx;
    r += Model.g1;
    r *= lx;
    r += Model.g0;
    r *= Model.k;
    return checked::ToDouble(r);
}
