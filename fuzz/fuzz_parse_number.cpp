// ParseNumber on arbitrary bytes, read both as UTF-8 (valid or not) and as raw UTF-16, against the
// exact big-integer reference: the same double to the bit, the same malformed texts (0), the same
// overflows. Texts with more significant digits than the reference works out in good time are held
// to the weaker rule: 0 or a finite double, or the overflow.
#include "ExactDecimal.h"
#include "Polynomial.h"
#include "RuntimeErrors.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void Check(QStringView text, char16_t separator)
{
    bool overflow = false;
    double value = 0;
    try {
        value = ParseNumber(text, separator);
    } catch (const EOverflow &) {
        overflow = true;
    }
    const exact::TReading want = exact::Read(text, separator, 6000);
    bool same = true;
    switch (want.Kind) {
    case exact::TReading::TooLong:
        same = overflow || std::isfinite(value);
        break;
    case exact::TReading::Overflow:
        same = overflow;
        break;
    case exact::TReading::Malformed:
        same = !overflow && std::bit_cast<std::uint64_t>(value) == 0;
        break;
    case exact::TReading::Value:
        same = !overflow && std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(want.Number);
        break;
    }
    if (!same) {
        std::fprintf(stderr, "ParseNumber differs from the exact reading: %s%a, want kind %d %a\n",
                     overflow ? "overflow " : "", value, int(want.Kind), want.Number);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Check(utf8, u'.');
    Check(utf8, u',');
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, (size / 2) * 2);
    Check(utf16, u'.');
    return 0;
}
