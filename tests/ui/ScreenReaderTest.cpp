// Whether a screen reader runs, asked of a real desktop's accessibility bus: AT-SPI's own bus launcher
// and registry (at-spi2-core), started on demand in the D-Bus session this test runs in
// (dbus-run-session). A bus that is merely on is no screen reader, so a sighted student's walk keeps
// its pace; the status GNOME sets, or a reader registered as "orca", is one. Applications on the bus
// are played by the test's own connections, each embedded in the registry as an application is.

#include "ScreenReader.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

const QString A11yBus = QStringLiteral("org.a11y.Bus");
const QString A11yBusPath = QStringLiteral("/org/a11y/bus");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString Root = QStringLiteral("/org/a11y/atspi/accessible/root");

// Long enough for the watch to ask again (every TScreenReaderWatch::AskEveryMs) and hear the answer.
constexpr int AnswerWithinMs = 4 * TScreenReaderWatch::AskEveryMs;

QDBusMessage Call(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                  const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000);
}

void SetScreenReaderEnabled(bool enabled)
{
    const QDBusMessage reply =
        Call(QDBusConnection::sessionBus(), A11yBus, A11yBusPath, Properties, QStringLiteral("Set"),
             {QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
              QVariant::fromValue(QDBusVariant(enabled))});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

QString A11yBusAddress()
{
    const QDBusMessage reply =
        Call(QDBusConnection::sessionBus(), A11yBus, A11yBusPath, A11yBus, QStringLiteral("GetAddress"));
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

// How an application is named to the registry: its bus name and the path of its root.
struct TPlug {
    QString Service;
    QDBusObjectPath Path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const TPlug &plug)
{
    argument.beginStructure();
    argument << plug.Service << plug.Path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TPlug &plug)
{
    argument.beginStructure();
    argument >> plug.Service >> plug.Path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(TPlug)

namespace {

// An application on the accessibility bus whose root answers its name, or, with no name, answers every
// question with an error (one that is not an accessible application at all).
class TFakeApplication : public QDBusVirtualObject {
public:
    TFakeApplication(const QString &address, const QString &connection, const QString &name)
        : Connection(connection)
        , Name(name)
        , Bus(QDBusConnection::connectToBus(address, connection))
    {
        Bus.registerVirtualObject(Root, this);
        // The registry lists the applications embedded in it.
        qDBusRegisterMetaType<TPlug>();
        QDBusMessage embed =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), Root,
                                           QStringLiteral("org.a11y.atspi.Socket"), QStringLiteral("Embed"));
        embed << QVariant::fromValue(TPlug{Bus.baseService(), QDBusObjectPath(Root)});
        const QDBusMessage reply = Bus.call(embed, QDBus::Block, 5000);
        Embedded = reply.type() == QDBusMessage::ReplyMessage;
        if (!Embedded)
            qWarning() << "Embed:" << reply.errorName() << reply.errorMessage();
    }
    ~TFakeApplication() override
    {
        Bus.unregisterObject(Root);
        QDBusConnection::disconnectFromBus(Connection);
    }

    bool Embedded = false;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (Name.isEmpty() || message.interface() != Properties || message.member() != QLatin1String("Get"))
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                     QStringLiteral("not an accessible application")));
        else
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(Name))));
        return true;
    }

private:
    QString Connection, Name;
    QDBusConnection Bus;
};

// The process that owns `service` on `bus`.
uint OwnerPid(const QDBusConnection &bus, const QString &service)
{
    const QDBusReply<uint> pid = bus.interface()->servicePid(service);
    return pid.isValid() ? pid.value() : 0;
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no D-Bus session (run under dbus-run-session)");
        QVERIFY2(!A11yBusAddress().isEmpty(), "the accessibility bus does not start (at-spi2-core)");
    }
    void init()
    {
        SetScreenReaderEnabled(false);
        Watch = std::make_unique<TScreenReaderWatch>();
    }
    void cleanup() { Watch.reset(); }

    // The planted fault of taking any answer for a yes keeps a sighted walk waiting at every text: the
    // bus on, its status off and no reader on it must read as no screen reader.
    void aBusThatIsOnIsNoScreenReader()
    {
        SetScreenReaderEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(Watch->Runs(), AnswerWithinMs); // the status is heard at all
        SetScreenReaderEnabled(false);
        QTRY_VERIFY_WITH_TIMEOUT(!Watch->Runs(), AnswerWithinMs);
        QTest::qWait(2 * TScreenReaderWatch::AskEveryMs); // asked again: still no
        QVERIFY(!Watch->Runs());
    }

    // A reader registered on the bus runs; once it has gone, an application that answers with an error
    // does not keep the old yes.
    void aReaderOnTheBusRunsUntilItGoes()
    {
        TFakeApplication error(A11yBusAddress(), QStringLiteral("fake-error"), QString());
        QVERIFY(error.Embedded);
        auto orca =
            std::make_unique<TFakeApplication>(A11yBusAddress(), QStringLiteral("fake-orca"), QStringLiteral("orca"));
        QVERIFY(orca->Embedded);
        QTRY_VERIFY_WITH_TIMEOUT(Watch->Runs(), AnswerWithinMs);
        orca.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!Watch->Runs(), AnswerWithinMs);
    }

    // The accessibility bus goes away and comes back at another address (the desktop's accessibility
    // switched off and on): the watch lets the lost bus go and finds the reader on the new one.
    void aBusThatComesBackIsFoundAgain()
    {
        const QString first = A11yBusAddress();
        {
            TFakeApplication orca(first, QStringLiteral("fake-orca-1"), QStringLiteral("orca"));
            QVERIFY(orca.Embedded);
            QTRY_VERIFY_WITH_TIMEOUT(Watch->Runs(), AnswerWithinMs); // asked of the first bus
        }
        // The launcher and its bus (its child) go away.
        const uint launcher = OwnerPid(QDBusConnection::sessionBus(), A11yBus);
        QVERIFY(launcher);
        QVERIFY(std::system(qPrintable(QStringLiteral("pkill -TERM -P %1").arg(launcher))) == 0);
        ::kill(pid_t(launcher), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!Watch->Runs(), AnswerWithinMs);
        // Asked for again, the session starts a new launcher with a new bus.
        QTRY_VERIFY_WITH_TIMEOUT(!A11yBusAddress().isEmpty() && A11yBusAddress() != first, 10000);
        TFakeApplication orca(A11yBusAddress(), QStringLiteral("fake-orca-2"), QStringLiteral("orca"));
        QVERIFY(orca.Embedded);
        QTRY_VERIFY_WITH_TIMEOUT(Watch->Runs(), AnswerWithinMs);
    }

private:
    std::unique_ptr<TScreenReaderWatch> Watch;
};

QTEST_GUILESS_MAIN(TestScreenReader)
#include "ScreenReaderTest.moc"
