#include "SpokenText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int SignificantDigits = 5;

// The digits of |value| in plain decimal notation, '.' as the separator, trailing zeros of the
// fraction dropped; empty when they are all zero.
QString PlainDigits(double magnitude, int maxDecimals)
{
    // %.4e rounds the exact binary value once, to nearest: the digits and where the point goes.
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.*e", SignificantDigits - 1, magnitude);
    const char *e = std::strchr(scientific, 'e');
    const int exponent = std::atoi(e + 1);
    QString digits;
    for (const char *p = scientific; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            digits += QLatin1Char(*p);

    QString text;
    if (SignificantDigits - 1 - exponent > maxDecimals) {
        // More places than allowed: round to the places instead, from the value itself.
        char fixed[400];
        std::snprintf(fixed, sizeof fixed, "%.*f", maxDecimals, magnitude);
        text = QString::fromLatin1(fixed);
    } else if (exponent >= SignificantDigits - 1) {
        text = digits + QString(exponent - (SignificantDigits - 1), QLatin1Char('0'));
    } else if (exponent >= 0) {
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    } else {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    for (QChar c : text)
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            return text;
    return {};
}

QString SaidCoefficient(const TSpokenCoefficient &c, QChar separator, bool withSign)
{
    if (!c.Unreadable.isEmpty())
        return c.Unreadable;
    return SpokenNumber(withSign ? c.Value : std::fabs(c.Value), separator, 12);
}

} // namespace

QString SpokenNumber(double value, QChar separator, int maxDecimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("範囲外");
    QString digits = PlainDigits(std::fabs(value), maxDecimals);
    if (digits.isEmpty())
        return QStringLiteral("0");
    digits.replace(QLatin1Char('.'), separator);
    return value < 0 ? QStringLiteral("マイナス ") + digits : digits;
}

QString SpokenTerm(const QString &magnitude, int power)
{
    if (power == 0)
        return magnitude;
    if (power == 1)
        return magnitude + QStringLiteral(" x");
    return magnitude + QStringLiteral(" x の %1 乗").arg(power);
}

QString SpokenPolynomial(const QList<TSpokenCoefficient> &coefficients, int lowestPower, QChar separator)
{
    QString text;
    int power = lowestPower + int(coefficients.size()) - 1;
    for (const TSpokenCoefficient &c : coefficients) {
        // The sign of a coefficient is said as the operator before its term.
        const bool negative =
            c.Unreadable.isEmpty() && c.Value < 0 && SpokenNumber(c.Value, separator, 12) != QStringLiteral("0");
        if (text.isEmpty())
            text = negative ? QStringLiteral("マイナス ") : QString();
        else
            text += negative ? QStringLiteral(" マイナス ") : QStringLiteral(" プラス ");
        text += SpokenTerm(SaidCoefficient(c, separator, false), power--);
    }
    return text;
}

QString SpokenFormula(const QString &lead, const QList<TSpokenCoefficient> &coefficients, int lowestPower,
                      const TSpokenCoefficient &multiplier, QChar separator)
{
    return lead + QStringLiteral(" は (") + SpokenPolynomial(coefficients, lowestPower, separator) +
           QStringLiteral(") かける ") + SaidCoefficient(multiplier, separator, true);
}
