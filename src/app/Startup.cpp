#include "Startup.h"

#include "VelkariU.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// While the application connects to the display, a failure is said in one line instead of the
// toolkit's warnings and its abort.
void QuietUntilConnected(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray where;
    if (!wayland.isEmpty())
        where = " at WAYLAND_DISPLAY=" + wayland + (display.isEmpty() ? QByteArray() : " or DISPLAY=" + display);
    else
        where = display.isEmpty() ? QByteArray(" (DISPLAY is not set)") : " at DISPLAY=" + display;
    std::fprintf(stderr, "velkari: no display can be reached%s; start it from a graphical session.\n",
                 where.constData());
    Q_UNUSED(message);
    _exit(1);
}

} // namespace

int RunProgram(int argc, char *argv[])
{
    // The desktop entry's name: on Wayland it is the app id, by which the desktop finds the entry's
    // name and icon, whatever the executable is called.
    QGuiApplication::setDesktopFileName(QStringLiteral("velkari"));
    const QtMessageHandler previous = qInstallMessageHandler(QuietUntilConnected);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("Velkari"));
    InstallFontSubstitutions();
    InstallToolkitTranslation();

    TFormMain form;
    form.Start();
    return QApplication::exec();
}
