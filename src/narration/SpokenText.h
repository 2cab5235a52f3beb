#pragma once
// Texts written for the ear: what a screen reader's synthesiser is given to say of the formulas, the
// graph and the walk. A synthesiser does not voice letter case, reads superscripts as digits or not
// at all, says "+ -" as two words and reads fifteen digits one by one; so F and f are named by
// words (元の関数 F, 導関数 f), a power is said as "x の 4 乗", a negative coefficient becomes the
// operator before it, and a number is rounded to what a listener can take in. What the boxes show
// is not touched: these texts go only to names, descriptions and announcements.

#include <QString>
#include <QStringList>

// The words for F and for its derivative f.
inline const QString SpokenF = QStringLiteral("元の関数 F");
inline const QString SpokenSlopeF = QStringLiteral("導関数 f");

// A number as it is said: rounded to at most 5 significant digits and to at most `maxDecimals`
// places after the point, written out in full (never an exponent), trailing zeros dropped; a whole
// number in digits ("マイナス 2", "100000"), a decimal as the voice reads it, with no symbol between
// its digits that speech-dispatcher could split it at ("マイナス ニー点ゴ" for -2.5, "6点ハチサンナナゴー"
// for 6.8375, whatever the locale's separator); a value that rounds to zero is "0". Beyond the double
// range, or not a number: "範囲外".
QString SpokenNumber(double value, int maxDecimals = 6);

// x^power with its coefficient: "9 x の 2 乗", "9 x", "9"; the coefficient without its sign.
QString SpokenTerm(const QString &magnitude, int power);

// A polynomial from its coefficients, highest power first (the last is the constant term when
// `lowestPower` is 0): "1 x の 4 乗 プラス 1 x の 3 乗 マイナス 9 x の 2 乗 マイナス 9 x プラス 0".
// A coefficient that is not a number (an empty box) is said by the text given for it.
struct TSpokenCoefficient {
    double Value = 0;
    QString Unreadable; // said instead of the value when not empty
};
QString SpokenPolynomial(const QList<TSpokenCoefficient> &coefficients, int lowestPower);

// "元の関数 F は (…) かける レー点イチ": the formula of F or f with its multiplier.
QString SpokenFormula(const QString &lead, const QList<TSpokenCoefficient> &coefficients, int lowestPower,
                      const TSpokenCoefficient &multiplier);
