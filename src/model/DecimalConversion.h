#pragma once
// A decimal number given as its digits, in place in the text, rounded correctly to a double.

#include <QStringView>

#include <cstdint>
#include <optional>

// The value of the digits of `integer` and `fraction` (ASCII digits only) taken as one integer, times
// 10^(exponent - fraction.size()), rounded to the nearest double with ties to even. nullopt when that
// value lies beyond the largest extended value (the text counts as malformed then); raises EOverflow
// when it rounds beyond the double range. Linear in the number of digits.
std::optional<double> DecimalToDouble(QStringView integer, QStringView fraction, std::int64_t exponent);
