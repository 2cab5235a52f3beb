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

// The readings of the digits after the point, as the voice gives them there.
const char16_t *const FractionDigits[] = {u"ゼロ", u"イチ", u"ニー", u"サン", u"ヨン",
                                          u"ゴー", u"ロク", u"ナナ", u"ハチ", u"キュー"};

// A decimal ("2.29") as Debian's Japanese voice, Open JTalk, reads it, written so that nothing stands
// between two digits: speech-dispatcher's symbol tables put a space before any point or dot between
// digits ("2 .29"), and the voice then drops the point and reads the fraction as a whole number. So the
// point is the word 点, before which the voice shortens イチ, ハチ and ジュウ as before a point; the
// fraction's digits are their readings; and where the voice lengthens a digit next to the point, the
// reading is written out: a last digit 2 or 5 of the integer part (ニー, ゴー; the digits before it
// kept: 12 is "10ニー"), an integer part 0 (レー), and a lone fraction digit 2 or 5 stays short.
QString SaidDecimal(const QString &digits)
{
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point < 0)
        return digits;
    QString whole = digits.left(point);
    const QString fraction = digits.mid(point + 1);
    if (whole == QLatin1String("0")) {
        whole = QStringLiteral("レー");
    } else if (whole.endsWith(QLatin1Char('2')) || whole.endsWith(QLatin1Char('5'))) {
        const QString last = whole.endsWith(QLatin1Char('2')) ? QStringLiteral("ニー") : QStringLiteral("ゴー");
        whole.chop(1);
        if (!whole.isEmpty())
            whole += QLatin1Char('0');
        whole += last;
    }
    QString said = whole + QStringLiteral("点");
    if (fraction == QLatin1String("2"))
        return said + QStringLiteral("ニ");
    if (fraction == QLatin1String("5"))
        return said + QStringLiteral("ゴ");
    for (const QChar digit : fraction)
        said += QString::fromUtf16(FractionDigits[digit.unicode() - u'0']);
    return said;
}

QString SaidCoefficient(const TSpokenCoefficient &c, bool withSign)
{
    if (!c.Unreadable.isEmpty())
        return c.Unreadable;
    return SpokenNumber(withSign ? c.Value : std::fabs(c.Value), 12);
}

} // namespace

QString SpokenNumber(double value, int maxDecimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("範囲外");
    const QString digits = PlainDigits(std::fabs(value), maxDecimals);
    if (digits.isEmpty())
        return QStringLiteral("0");
    const QString said = SaidDecimal(digits);
    return value < 0 ? QStringLiteral("マイナス ") + said : said;
}

QString SpokenTerm(const QString &magnitude, int power)
{
    if (power == 0)
        return magnitude;
    if (power == 1)
        return magnitude + QStringLiteral(" x");
    return magnitude + QStringLiteral(" x の %1 乗").arg(power);
}

QString SpokenPolynomial(const QList<TSpokenCoefficient> &coefficients, int lowestPower)
{
    QString text;
    int power = lowestPower + int(coefficients.size()) - 1;
    for (const TSpokenCoefficient &c : coefficients) {
        // The sign of a coefficient is said as the operator before its term.
        const bool negative = c.Unreadable.isEmpty() && c.Value < 0 && SpokenNumber(c.Value, 12) != QStringLiteral("0");
        if (text.isEmpty())
            text = negative ? QStringLiteral("マイナス ") : QString();
        else
            text += negative ? QStringLiteral(" マイナス ") : QStringLiteral(" プラス ");
        text += SpokenTerm(SaidCoefficient(c, false), power--);
    }
    return text;
}

QString SpokenFormula(const QString &lead, const QList<TSpokenCoefficient> &coefficients, int lowestPower,
                      const TSpokenCoefficient &multiplier)
{
    return lead + QStringLiteral(" は (") + SpokenPolynomial(coefficients, lowestPower) + QStringLiteral(") かける ") +
           SaidCoefficient(multiplier, true);
}
