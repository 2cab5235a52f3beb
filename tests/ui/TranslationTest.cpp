// The toolkit's own texts follow the user's locale only as far as our Japanese goes: Japanese under a
// Japanese one, English under any other, even one whose language the toolkit speaks. The test runs
// under LC_ALL=ja_JP.UTF-8, de_DE.UTF-8 and C.UTF-8.
#include "FormFixture.h"

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>

class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        InstallToolkitTranslation();
    }
    void aBoxMenuIsInTheLocaleLanguage();
};

void TestTranslation::aBoxMenuIsInTheLocaleLanguage()
{
    // The language of the locale the test runs under, and the toolkit's translation into it: without
    // one, English would show whatever the program loads.
    const QString language = qEnvironmentVariable("LC_ALL").section(QLatin1Char('_'), 0, 0);
    const bool japanese = language == QLatin1String("ja");
    if (language != QLatin1String("C.UTF-8")) {
        QCOMPARE(QLocale::system().name().section(QLatin1Char('_'), 0, 0), language);
        const QString file =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_%1.qm").arg(language);
        if (!QFile::exists(file))
            QSKIP(qPrintable(file + QStringLiteral(" is missing (Debian package qt6-translations-l10n)")));
    }
    FormFixture f;
    QVERIFY(f.active());
    auto *edit = f.find<QLineEdit>("EditF4");
    const QPoint at = edit->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &click);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    menu->close();
    QCOMPARE(texts.size(), 7); // undo, redo, cut, copy, paste, delete, select all
    if (japanese) {
        QCOMPARE(texts.first(), QStringLiteral("元に戻す(&U)"));
        QCOMPARE(texts.last(), QStringLiteral("すべてを選択"));
    } else {
        QCOMPARE(texts.first(), QStringLiteral("&Undo"));
        QCOMPARE(texts.last(), QStringLiteral("Select All"));
    }
}

QTEST_MAIN(TestTranslation)
#include "TranslationTest.moc"
