// The floor under the start-up: a minimal Qt Widgets program showing a maximised window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Velkari"));
    label.setAlignment(Qt::AlignCenter);
    label.showMaximized();
    return app.exec();
}
