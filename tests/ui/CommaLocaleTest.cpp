// The window under a locale whose decimal separator is a comma (the test is run with LC_ALL set to
// one): what the boxes show is what the program reads, and what it writes uses the comma too, whatever
// the C library's own numeric locale says.
#include "FormFixture.h"

#include "Polynomial.h"

#include <QAccessible>
#include <QLocale>

#include <clocale>

class TestCommaLocale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        Comma = QLocale();
    }
    void cleanup()
    {
        QLocale::setDefault(Comma);
        std::setlocale(LC_NUMERIC, "");
    }
    void theMultiplierShownIsTheMultiplierUsed_data();
    void theMultiplierShownIsTheMultiplierUsed();
    void typedCommasAreRead();
    void numbersAreWrittenWithTheComma();

private:
    QLocale Comma;
};

// The separator is Qt's alone: the C library's numeric locale, the environment's comma or the plain
// point, changes nothing.
void TestCommaLocale::theMultiplierShownIsTheMultiplierUsed_data()
{
    QTest::addColumn<QByteArray>("cNumeric"); // "" takes the environment's comma locale
    QTest::addColumn<bool>("qtComma");
    QTest::newRow("comma in both") << QByteArray("") << true;
    QTest::newRow("C library point, Qt comma") << QByteArray("C") << true;
    QTest::newRow("C library comma, Qt point") << QByteArray("") << false;
}

void TestCommaLocale::theMultiplierShownIsTheMultiplierUsed()
{
    QFETCH(QByteArray, cNumeric);
    QFETCH(bool, qtComma);
    QVERIFY2(std::setlocale(LC_NUMERIC, cNumeric.constData()), "the comma locale is not generated");
    QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point),
             cNumeric.isEmpty() ? QStringLiteral(",") : QStringLiteral("."));
    if (!qtComma)
        QLocale::setDefault(QLocale::c());
    const QString tenth = qtComma ? QStringLiteral("0,1") : QStringLiteral("0.1");

    FormFixture f;
    QVERIFY(f.active());
    QCOMPARE(f.text("EditFBai"), tenth);
    QCOMPARE(Polynomial().k, 0.1);
    QCOMPARE(f.text("EditGBai"), tenth);
    QCOMPARE(f.text("EditG1"), QStringLiteral("-18"));
    QCOMPARE(FormatNumber(-42.483799999999995), qtComma ? QStringLiteral("-42,4838") : QStringLiteral("-42.4838"));
    QCOMPARE(ParseNumber(tenth), 0.1);
    // A screen reader hears the numbers as the voice reads them, with no separator between digits,
    // whichever separator the boxes write them with.
    const QString heard = QAccessible::queryAccessibleInterface(f.graph())->text(QAccessible::Description);
    QVERIFY2(heard.startsWith(QStringLiteral("元の関数 F は (1 x の 4 乗 プラス 1 x の 3 乗 マイナス 9 x の 2 乗 "
                                             "マイナス 9 x プラス 0) かける レー点イチ のグラフです")),
             qPrintable(heard));
    QVERIFY2(heard.contains(QStringLiteral("y が マイナス 3点ナナゴー から 3点ナナゴー まで")), qPrintable(heard));
    // F(2) = -3: the curve crosses the column of x = 2 (pixel 560) at row 540, not far below the view.
    const QImage &picture = f.picture();
    bool blueNear = false;
    for (int y = 536; y <= 544; ++y)
        blueNear = blueNear || picture.pixel(560, y) == qRgb(0, 0, 255);
    QVERIFY(blueNear);
}

void TestCommaLocale::typedCommasAreRead()
{
    FormFixture f;
    QVERIFY(f.active());
    f.focus("EditF4");
    auto *a4 = f.find<QLineEdit>("EditF4");
    a4->selectAll();
    QTest::keyClicks(a4, "2,5");
    f.focus("EditFBai");
    auto *k = f.find<QLineEdit>("EditFBai");
    k->selectAll();
    QTest::keyClicks(k, "0.25"); // a point is no separator here: malformed, a multiplier of 1
    f.focus("EditF3");
    QCOMPARE(Polynomial().a4, 2.5);
    QCOMPARE(f.text("EditG3"), QStringLiteral("10"));
    QCOMPARE(Polynomial().k, 1.0);
    k->setText(QStringLiteral("-0,25"));
    f.focus("EditF2");
    QCOMPARE(Polynomial().k, -0.25);
    QCOMPARE(f.text("EditGBai"), QStringLiteral("-0,25"));
}

void TestCommaLocale::numbersAreWrittenWithTheComma()
{
    QCOMPARE(FormatNumber(-42.483799999999995), QStringLiteral("-42,4838"));
    QCOMPARE(FormatNumber(1.5e-7), QStringLiteral("1,5E-7"));
    QCOMPARE(FormatNumber(1e15 + 5), QStringLiteral("1,00000000000001E15"));
    QCOMPARE(ParseNumber(FormatNumber(0.1)), 0.1);
}

QTEST_MAIN(TestCommaLocale)
#include "CommaLocaleTest.moc"
