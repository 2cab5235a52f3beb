#pragma once
// Says a text through the screen reader without moving the focus. From Qt 6.8 the toolkit's own
// announcement event does it. Before that, Qt's AT-SPI bridge has no announcement, and a reader
// ignores a changed name, description or text of an object that does not have the focus; what it
// does speak unasked is a notification that is shown, and inside a status bar it speaks only its
// text (no role name). So this is a status bar of no size holding one notification, shown anew for
// each text: one "showing" signal, whose name the reader then asks for.
//
// The reader asks on the program's own thread, so it is answered only between two steps of the
// walk; SinceAsked() tells the window whether a reader is still asking about the last text.

#include <QElapsedTimer>
#include <QWidget>

class TAnnouncement;

class TAnnouncer : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget *parent);

    // Says `text` through the reader, after the last text when no reader has asked for that one
    // yet. While no assistive technology is active only the text is kept: nothing is sent.
    void Announce(const QString &text);
    // The last text announced.
    const QString &Text() const { return FText; }
    // Milliseconds since the last text was announced, and since a reader last asked about it (-1
    // while none has).
    qint64 SinceAnnounced() const;
    qint64 SinceAsked() const;

    // For the notification's accessible interface: a reader asked for the text.
    void Asked();

private:
    TAnnouncement *Note = nullptr;
    QString FText;
    QElapsedTimer Clock;
    qint64 AnnouncedAt = -1;
    qint64 AskedAt = -1;
    bool Sending = false; // inside the toolkit, sending the signal for the last text
};

// A notification whose accessible name is the announcer's text.
class TAnnouncement : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// For QAccessible::installFactory: the status bar and the notification.
class QAccessibleInterface;
QAccessibleInterface *AnnouncerAccessibleFactory(const QString &className, QObject *object);
