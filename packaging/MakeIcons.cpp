// Writes the program's icon at the sizes the desktop looks for: <folder>/<n>x<n>/apps/velkari.png.
#include "ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkari_icons FOLDER\n");
        return 2;
    }
    // Qt picks its platform plugin while the application object is built, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // The single arg(size) fills both %2 marks: 16 gives FOLDER/16x16/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        // mkpath also succeeds on an existing folder; a failure ends the run, leaving the smaller
        // sizes already written.
        if (!QDir().mkpath(folder) || !ProgramIconImage(size).save(folder + QStringLiteral("/velkari.png"))) {
            std::fprintf(stderr, "velkari_icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
