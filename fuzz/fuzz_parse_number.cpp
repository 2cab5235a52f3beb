// ParseNumber on arbitrary bytes, read both as UTF-8 (valid or not) and as raw UTF-16: it returns
// 0 or a finite double, or raises the floating-point overflow, and nothing else.
#include "Polynomial.h"
#include "RuntimeErrors.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
void Check(QStringView text, QChar separator)
{
    try {
        const double value = ParseNumber(text, separator);
        if (!std::isfinite(value))
            std::abort();
    } catch (const EOverflow &) {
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
