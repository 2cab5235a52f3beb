#pragma once
// The polynomial model: F(x) = (a4·x⁴ + a3·x³ + a2·x² + a1·x + a0) × k and its derivative
// f(x) = (g3·x³ + g2·x² + g1·x + g0) × k. One record for the whole program, all zero until the
// coefficients are first set; only SetCoefficients writes it.

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

struct TPolynomial {
    double a4 = 0, a3 = 0, a2 = 0, a1 = 0, a0 = 0;
    double k = 0;
    double g3 = 0, g2 = 0, g1 = 0, g0 = 0;
};

// The model as it stands.
const TPolynomial &Polynomial();

// The user's decimal separator: the locale's, when it is one character, else '.'.
QChar LocaleDecimalSeparator();

// The value of a coefficient text, or nothing for an empty or malformed one. Raises EOverflow for a
// value beyond the double range. Linear in the text's length.
std::optional<double> ReadNumber(QStringView text, QChar separator);
// The value of a coefficient text; 0 for an empty or malformed text, as ReadNumber otherwise.
double ParseNumber(QStringView text, QChar separator);
double ParseNumber(QStringView text);

// Sets all ten fields, each the moment it is computed: k first (0 becomes 1), then a4 to a0, then
// the g's. An error leaves the fields after it as they were.
void SetCoefficients(QStringView textA4, QStringView textA3, QStringView textA2, QStringView textA1, QStringView textA0,
                     QStringView textK);

// General format with 15 significant digits; a sixteenth digit of 5 rounds away from zero.
QString FormatNumber(double value, QChar separator);
QString FormatNumber(double value);

// F(x) and f(x) by Horner's scheme in extended precision, rounded to double once at the end.
// Raise EOverflow when that result is beyond the double range. No allocation, no state.
double EvalF(double x);
double EvalSlope(double x);
