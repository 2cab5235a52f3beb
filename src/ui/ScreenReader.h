#pragma once
// Whether a screen reader runs, as opposed to an accessibility bus that is merely on (an on-screen
// keyboard, a desktop where assistive technologies were once switched on) or a client that only reads.
// Asked of the desktop, without waiting: AT-SPI's screen-reader status (org.a11y.Status
// ScreenReaderEnabled on the session bus's org.a11y.Bus, which GNOME sets when its screen reader is
// switched on), or else a screen reader among the applications on the accessibility bus (Orca 43 sets
// no status of its own when started otherwise; it registers there as "orca"). The answer is kept and
// asked again at most every few seconds; until the first one comes, none runs. An application that
// does not answer in time (a reader busy asking this very program) keeps the last answer; one that
// answers with an error is not a reader. A bus that cannot be reached is asked for anew next time.

#include <QString>
#include <QElapsedTimer>
#include <QObject>

class TScreenReaderWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The last answer; asks again, without waiting, when it is older than AskEveryMs.
    bool Runs();
    static constexpr qint64 AskEveryMs = 3000;

private:
    void Ask();
    void AskApplications(const QString &address);
    void Lost();
    void Answer(bool runs);

    bool FRuns = false;
    bool Asking = false;
    int Waiting = 0; // application names still to come
    bool Found = false;
    bool Unanswered = false; // an application did not say its name in time
    QElapsedTimer Asked;
    QString BusAddress;
};
