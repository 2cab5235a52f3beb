// FormatNumber then ParseNumber on arbitrary finite doubles: the text follows the format's grammar
// and reads back as the value rounded to 15 significant digits.
#include "Polynomial.h"
#include "RuntimeErrors.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value))
        return 0;
    const QChar separator = size > sizeof(double) && (data[sizeof(double)] & 1) ? u',' : u'.';
    const QString text = FormatNumber(value, separator);

    // Fixed notation from 0.0001 to below 10^15, scientific otherwise; at most 15 digits, no
    // trailing zeros after the separator.
    static const QRegularExpression fixed(QStringLiteral("^-?(0|[1-9][0-9]*)([.,][0-9]*[1-9])?$"));
    static const QRegularExpression scientific(QStringLiteral("^-?[1-9]([.,][0-9]*[1-9])?E-?[1-9][0-9]*$"));
    if (!fixed.match(text).hasMatch() && !scientific.match(text).hasMatch())
        std::abort();
    int digits = 0;
    bool leading = true;
    for (QChar c : text) {
        if (c == u'E')
            break;
        if (c.isDigit() && !(leading && c == u'0'))
            ++digits, leading = false;
    }
    if (digits > 15 || (text.contains(separator) == false && text.contains(QChar(separator == u'.' ? u',' : u'.'))))
        std::abort();

    double back;
    try {
        back = ParseNumber(text, separator);
    } catch (const EOverflow &) {
        // Only the largest doubles round up past the double range at 15 digits.
        if (std::fabs(value) < 1.7976931348623e308)
            std::abort();
        return 0;
    }
    // Half a unit of the fifteenth digit, and one unit of the last place for the reading back.
    const double magnitude = std::fabs(value);
    const double tolerance = magnitude * 5.0000001e-15 + std::nextafter(magnitude, INFINITY) - magnitude + 5e-324;
    if (value == 0 ? back != 0 : std::fabs(back - value) > tolerance)
        std::abort();
    if (value != 0 && std::signbit(back) != std::signbit(value))
        std::abort();
    return 0;
}
