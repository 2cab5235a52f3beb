#include "Polynomial.h"

#include "CheckedMath.h"
#include "DecimalConversion.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

TPolynomial Model;

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The run of digits starting at i; i moves past it.
QStringView Digits(QStringView text, qsizetype &i)
{
    const qsizetype begin = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return text.sliced(begin, i - begin);
}

// The value of a decimal text; nullopt when it is malformed or beyond the extended range.
std::optional<double> Convert(QStringView text, QChar separator)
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
    const QStringView integer = Digits(text, i);
    QStringView fraction;
    bool point = false;
    if (i < n && text[i] == separator) {
        ++i;
        point = true; // a lone separator means 0
        fraction = Digits(text, i);
    }
    if (integer.isEmpty() && !point)
        return std::nullopt;

    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        // Digits are taken only while the exponent is below 500; one left over is malformed.
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++].unicode() - u'0');
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    const std::optional<double> value = DecimalToDouble(integer, fraction, exponent);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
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

std::optional<double> ReadNumber(QStringView text, QChar separator)
{
    if (text.isEmpty())
        return std::nullopt;
    return Convert(text, separator);
}

double ParseNumber(QStringView text, QChar separator)
{
    if (text.isEmpty())
        return 0;
    return ReadNumber(text, separator).value_or(0.0);
}

double ParseNumber(QStringView text)
{
    return ParseNumber(text, LocaleDecimalSeparator());
}

void SetCoefficients(QStringView textA4, QStringView textA3, QStringView textA2, QStringView textA1, QStringView textA0,
                     QStringView textK)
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

namespace {

// A finite, non-zero magnitude as 0.d1d2d3… × 10^Exponent: its first Count digits (no trailing zero).
struct TDecimalDigits {
    char Digit[19];
    int Count;
    int Exponent;
};

// 18 significant digits, correctly rounded, whatever the C locale's decimal point.
TDecimalDigits EighteenDigits(double magnitude)
{
    char buffer[40]; // "d.ddddddddddddddddde±x"
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific, 17);
    *written.ptr = '\0';
    TDecimalDigits d;
    d.Digit[0] = buffer[0];
    for (int j = 1; j < 18; ++j)
        d.Digit[j] = buffer[j + 1];
    d.Count = 18;
    d.Exponent = std::atoi(buffer + 20) + 1;
    return d;
}

// Down to 15 digits, a sixteenth of 5 or more rounding up (a carry may add a digit in front), and
// trailing zeros dropped.
void RoundToFifteen(TDecimalDigits &d)
{
    d.Count = 15;
    if (d.Digit[15] >= '5') {
        int j = 14;
        while (j >= 0 && d.Digit[j] == '9')
            d.Digit[j--] = '0';
        if (j >= 0) {
            ++d.Digit[j];
        } else {
            d.Digit[0] = '1';
            for (int m = 1; m < 15; ++m)
                d.Digit[m] = '0';
            ++d.Exponent;
        }
    }
    while (d.Count > 1 && d.Digit[d.Count - 1] == '0')
        --d.Count;
}

// "123.45", "0.00012": the digits with the separator where the exponent puts it.
void AppendPositional(QString &text, const TDecimalDigits &d, QChar separator)
{
    if (d.Exponent > 0) {
        for (int j = 0; j < d.Exponent; ++j)
            text += j < d.Count ? QChar(d.Digit[j]) : QChar(u'0');
        if (d.Count > d.Exponent) {
            text += separator;
            for (int j = d.Exponent; j < d.Count; ++j)
                text += QChar(d.Digit[j]);
        }
    } else {
        text += u'0';
        text += separator;
        for (int j = 0; j < -d.Exponent; ++j)
            text += u'0';
        for (int j = 0; j < d.Count; ++j)
            text += QChar(d.Digit[j]);
    }
}

// "1.5E-7": one digit before the separator and the power of ten after an E.
void AppendScientific(QString &text, const TDecimalDigits &d, QChar separator)
{
    text += QChar(d.Digit[0]);
    if (d.Count > 1) {
        text += separator;
        for (int j = 1; j < d.Count; ++j)
            text += QChar(d.Digit[j]);
    }
    text += u'E';
    if (d.Exponent - 1 < 0)
        text += u'-';
    text += QString::number(std::abs(d.Exponent - 1));
}

} // namespace

QString FormatNumber(double value, QChar separator)
{
    if (value == 0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    TDecimalDigits digits = EighteenDigits(std::fabs(value));
    RoundToFifteen(digits);
    QString text;
    text.reserve(24);
    if (value < 0)
        text += u'-';
    if (digits.Exponent >= -3 && digits.Exponent <= 15)
        AppendPositional(text, digits, separator);
    else
        AppendScientific(text, digits, separator);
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
