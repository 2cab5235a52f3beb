#pragma once
// Says a text through the screen reader without moving the focus. From Qt 6.8 the toolkit's own
// announcement event does it. Before that, Qt's AT-SPI bridge has no announcement, and a reader
// ignores a changed name, description or text of an object that does not have the focus; what it
// does speak unasked is a notification that is shown, and inside a status bar it speaks only its
// text (no role name). So this is a status bar of no size, and each text is a notification of its own
// in it, shown once: one "showing" signal, whose name the reader then asks for.
//
// A notification of its own for each text, because Orca 43 drops a "showing" signal when a newer
// one from the same object is waiting behind it, and asks for the name only when it gets to the
// signal: one notification shown again and again loses every text but the last of a burst, and a late
// question would get a later text. The last few notifications are kept, so that a reader that comes
// late to one still finds it and its own text.
//
// The reader asks on the program's own thread, so it is answered only between two steps of the
// walk; SinceAsked() tells the window whether a reader is still asking about the last text.

#include <QElapsedTimer>
#include <QList>
#include <QWidget>

class TAnnouncement;

class TAnnouncer : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget *parent);

    // Says `text` through the reader, in a notification of its own. While no assistive technology is
    // active nothing is sent.
    void Announce(const QString &text);
    // The last text announced.
    const QString &Text() const { return FText; }
    // Milliseconds since the last text was announced, and since a reader last asked about it (-1
    // while none has).
    qint64 SinceAnnounced() const;
    qint64 SinceAsked() const;

    // For the notifications' accessible interface: a reader asked about `note`.
    void Asked(const TAnnouncement *note);

    // How many notifications are kept: a reader more than this many texts behind has lost them anyway.
    static constexpr int KeptNotes = 16;

private:
    QList<TAnnouncement *> Notes; // oldest first
    QString FText;
    QElapsedTimer Clock;
    qint64 AnnouncedAt = -1;
    qint64 AskedAt = -1;
    bool Sending = false; // inside the toolkit, sending the signal for the last text
};

// A notification whose accessible name is its own text.
class TAnnouncement : public QWidget {
    Q_OBJECT
public:
    TAnnouncement(const QString &text, QWidget *parent);
    const QString &Text() const { return FText; }

private:
    QString FText;
};

// For QAccessible::installFactory: the status bar and the notification.
class QAccessibleInterface;
QAccessibleInterface *AnnouncerAccessibleFactory(const QString &className, QObject *object);
