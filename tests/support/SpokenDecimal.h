#pragma once
// Reads a number back from the words the narration says it in: "マイナス ニー点ニーキュー" is -2.29,
// "10ニー点ゴ" 12.5, "100000" itself. Returns the plain decimal ("-2.29"), empty when the text is not
// such a number. The tests' own reading, to check the narration's values and digits against theirs.

#include <QString>
#include <QStringList>

#include <cmath>
#include <utility>

inline QString SpokenDecimal(QString said)
{
    QString sign;
    if (said.startsWith(QStringLiteral("マイナス "))) {
        sign = QStringLiteral("-");
        said.remove(0, 5);
    }
    const qsizetype point = said.indexOf(QStringLiteral("点"));
    QString whole = point < 0 ? said : said.left(point);
    for (const auto &[word, digit] : {std::pair{QStringLiteral("ニー"), 2}, {QStringLiteral("ゴー"), 5}}) {
        if (whole.endsWith(word)) {
            whole.chop(word.size());
            if (whole.isEmpty())
                whole = QString::number(digit);
            else if (whole.endsWith(QLatin1Char('0')))
                whole[whole.size() - 1] = QChar(u'0' + digit);
            else
                return {};
        }
    }
    if (whole == QStringLiteral("レー"))
        whole = QStringLiteral("0");
    for (const QChar c : whole)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return {};
    if (whole.isEmpty())
        return {};
    if (point < 0)
        return sign + whole;
    static const QStringList words = {QStringLiteral("ゼロ"),  QStringLiteral("イチ"), QStringLiteral("ニー"),
                                      QStringLiteral("サン"),  QStringLiteral("ヨン"), QStringLiteral("ゴー"),
                                      QStringLiteral("ロク"),  QStringLiteral("ナナ"), QStringLiteral("ハチ"),
                                      QStringLiteral("キュー")};
    QString fraction = said.mid(point + 1);
    if (fraction == QStringLiteral("ニ"))
        fraction = QStringLiteral("ニー");
    if (fraction == QStringLiteral("ゴ"))
        fraction = QStringLiteral("ゴー");
    QString digits;
    while (!fraction.isEmpty()) {
        qsizetype i = 0;
        while (i < words.size() && !fraction.startsWith(words[i]))
            ++i;
        if (i == words.size())
            return {};
        digits += QChar(u'0' + int(i));
        fraction.remove(0, words[i].size());
    }
    return digits.isEmpty() ? QString() : sign + whole + QLatin1Char('.') + digits;
}

// The value of a spoken number; NaN when it is not one.
inline double SpokenValue(const QString &said)
{
    const QString decimal = SpokenDecimal(said);
    return decimal.isEmpty() ? std::nan("") : decimal.toDouble();
}
