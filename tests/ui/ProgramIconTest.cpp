// The window's icon, as the title bar gets it: the pixels stored when the program was built are the
// ones its drawing gives now, at each size, and no size is missing or extra.
#include "ProgramIcon.h"
#include "VelkariU.h"

#include <QTest>

class TestProgramIcon : public QObject {
    Q_OBJECT

private slots:
    void theWindowHasTheIconSizes();
    void eachSizeIsTheDrawing_data();
    void eachSizeIsTheDrawing();
};

void TestProgramIcon::theWindowHasTheIconSizes()
{
    const TFormMain form;
    QCOMPARE(form.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
}

void TestProgramIcon::eachSizeIsTheDrawing_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
    QTest::newRow("48") << 48;
    QTest::newRow("64") << 64;
}

void TestProgramIcon::eachSizeIsTheDrawing()
{
    QFETCH(int, size);
    const TFormMain form;
    // The drawing as it reached the window when it was drawn at start-up: a pixmap made from it.
    const QImage drawn = QPixmap::fromImage(ProgramIconImage(size)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage shown =
        form.windowIcon().pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(size, size));
    QCOMPARE(shown, drawn);
}

QTEST_MAIN(TestProgramIcon)
#include "ProgramIconTest.moc"
