// The toolkit's own texts follow the user's locale: Japanese under a Japanese one, English otherwise.
// The test runs under LC_ALL=ja_JP.UTF-8 and again under C.UTF-8.
#include "FormFixture.h"

#include <QFile>
#include <QLibraryInfo>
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
    const bool japanese = qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("ja"));
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    if (japanese && !QFile::exists(file))
        QSKIP("qtbase_ja.qm is missing (Debian package qt6-translations-l10n)");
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
