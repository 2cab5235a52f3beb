#include "VelkariU.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallToolkitTranslation()
{
    // The user interface is Japanese whatever the locale; only a Japanese desktop gets the toolkit's
    // texts in Japanese too, so that a menu never mixes a third language with ours.
    const QLocale ui(QLocale::system().uiLanguages().value(0));
    if (ui.language() != QLocale::Japanese)
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator; // not installed: the texts stay in English
}
