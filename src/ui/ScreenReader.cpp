#include "ScreenReader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <functional>

namespace {

const QString A11yBusService = QStringLiteral("org.a11y.Bus");
const QString A11yBusPath = QStringLiteral("/org/a11y/bus");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString WatchConnection = QStringLiteral("velkari-screen-reader-watch");

// The screen readers that register on the accessibility bus, by their application's name.
bool IsScreenReader(const QString &name)
{
    return name.compare(QLatin1String("orca"), Qt::CaseInsensitive) == 0;
}

void OnReply(QDBusConnection bus, const QDBusMessage &call, QObject *context,
             std::function<void(const QDBusMessage &)> done)
{
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

// An application too busy to answer in time (a reader asking this very program, say) is not a "no";
// any other error is: the application is gone, or it is not an accessible one.
bool TimedOut(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage &&
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
}

bool ReplyIsTrue(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace

bool TScreenReaderWatch::Runs()
{
    if (!Asking && (!Asked.isValid() || Asked.elapsed() >= AskEveryMs))
        Ask();
    return FRuns;
}

void TScreenReaderWatch::Ask()
{
    Asking = true;
    Asked.start();
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return Answer(false);
    QDBusMessage status =
        QDBusMessage::createMethodCall(A11yBusService, A11yBusPath, Properties, QStringLiteral("Get"));
    status << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    OnReply(session, status, this, [this, session](const QDBusMessage &reply) {
        if (ReplyIsTrue(reply))
            return Answer(true);
        if (!BusAddress.isEmpty())
            return AskApplications(BusAddress);
        const QDBusMessage address =
            QDBusMessage::createMethodCall(A11yBusService, A11yBusPath, A11yBusService, QStringLiteral("GetAddress"));
        OnReply(session, address, this, [this](const QDBusMessage &reply) {
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return Answer(false);
            BusAddress = reply.arguments().first().toString();
            AskApplications(BusAddress);
        });
    });
}

// The applications on the accessibility bus are the children of the registry's desktop; each is asked
// its name.
void TScreenReaderWatch::AskApplications(const QString &address)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, WatchConnection);
    if (!bus.isConnected())
        return Lost();
    const QDBusMessage children = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
        QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
    OnReply(bus, children, this, [this, bus](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return bus.isConnected() ? Answer(false) : Lost();
        QList<std::pair<QString, QDBusObjectPath>> applications;
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            applications.append({service, path});
        }
        list.endArray();
        // This program is asked too: its answer comes when its own loop gets to the question.
        Found = Unanswered = false;
        Waiting = int(applications.size());
        if (Waiting == 0)
            return Answer(false);
        for (const auto &[service, path] : applications) {
            QDBusMessage name = QDBusMessage::createMethodCall(service, path.path(), Properties, QStringLiteral("Get"));
            name << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
            OnReply(bus, name, this, [this](const QDBusMessage &reply) {
                if (TimedOut(reply))
                    Unanswered = true;
                else if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                         IsScreenReader(reply.arguments().first().value<QDBusVariant>().variant().toString()))
                    Found = true;
                if (--Waiting == 0)
                    Answer(Found || (Unanswered && FRuns));
            });
        }
    });
}

// The accessibility bus could not be reached, or is gone (restarted with the desktop's accessibility,
// at another address): its connection and address are let go, so that the next question asks anew.
void TScreenReaderWatch::Lost()
{
    QDBusConnection::disconnectFromBus(WatchConnection);
    BusAddress.clear();
    Answer(false);
}

void TScreenReaderWatch::Answer(bool runs)
{
    FRuns = runs;
    Asking = false;
}
