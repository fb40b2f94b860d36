/*
 * Runs a private session bus with a mock notification service on it, and reads back what the
 * program sent by asking the mock for its call log. The constructor goes step by step, and the
 * first failure leaves its reason in `problem` and skips the rest. Queries to the mock block,
 * while settle() turns the event loop so that the program's own messages and signals get through.
 * The log holds no notification ids, so recorded() counts them, starting from the total that
 * clear() keeps.
 */
#include "tests/support/NotificationService.h"

#include "tests/support/EndsWithTest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// Asks politely first and kills after 3 s. A null pointer is accepted because the constructor may
// have returned before making the process.
void stop(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace

NotificationService::NotificationService(bool withService)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        problem = QStringLiteral("no dbus-daemon");
        return;
    }
    bus = std::make_unique<QProcess>();
    endWithTest(*bus);
    // With --nofork the daemon stays our direct child, so stop() reaches it; the address goes to
    // standard output, read below.
    bus->start(daemon, {"--session", "--nofork", "--print-address=1"});
    QByteArray address;
    const QDeadlineTimer deadline(10000);
    // The address may arrive in pieces, so reading goes on to the line's end. A full second
    // without output also ends the loop.
    while (bus->waitForStarted(1000) && !address.endsWith('\n') && !deadline.hasExpired() &&
           bus->waitForReadyRead(1000))
        address += bus->readAllStandardOutput();
    if (address.trimmed().isEmpty()) {
        problem = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    // This must precede the first use of sessionBus(): Qt opens that connection once and then
    // keeps it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
    if (!QDBusConnection::sessionBus().isConnected()) {
        problem = QStringLiteral("cannot connect to the private bus");
        return;
    }
    if (!withService)
        return;

    // Debian's interpreter, which has the dbusmock module, whatever else comes first on PATH.
    const QString python = QStringLiteral("/usr/bin/python3");
    service = std::make_unique<QProcess>();
    service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTest(*service);
    service->start(python, {"-m", "dbusmock", "--template", "notification_daemon"});
    if (!service->waitForStarted(5000)) {
        problem = QStringLiteral("cannot run %1 -m dbusmock").arg(python);
        return;
    }
    QDBusConnectionInterface *names = QDBusConnection::sessionBus().interface();
    const QDeadlineTimer ready(15000);
    // A started interpreter does not own the name yet; it still has to load the module and the
    // template.
    while (!names->isServiceRegistered(serviceName) && !ready.hasExpired() &&
           service->state() == QProcess::Running)
        QThread::msleep(20);
    if (!names->isServiceRegistered(serviceName))
        problem = QStringLiteral("the notification service did not appear (python3-dbusmock?)");
}

NotificationService::~NotificationService()
{
    // The service goes first, while the bus it is connected to still runs.
    stop(service.get());
    stop(bus.get());
}

void NotificationService::settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QList<NotificationService::Notification> NotificationService::recorded() const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, mockInterface, "GetCalls");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    QList<Notification> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument calls = reply.arguments().at(0).value<QDBusArgument>();
    calls.beginArray();
    // After clear() has dropped two notifications, the next one recorded gets id 3.
    uint nextId = clearedCount + 1; // the template numbers its notifications from 1
    while (!calls.atEnd()) {
        quint64 time = 0;
        QString method;
        QVariantList arguments;
        calls.beginStructure();
        // An entry is a time, a method name and an array of variants. It is read to its end even
        // for other methods, or the next entry would start at the wrong place.
        calls >> time >> method;
        calls.beginArray();
        while (!calls.atEnd()) {
            QDBusVariant argument;
            calls >> argument;
            arguments.append(argument.variant());
        }
        calls.endArray();
        calls.endStructure();
        // In the desktop notification interface, arguments 3, 4 and 5 are the summary, the body
        // and the actions.
        if (method == QLatin1String("Notify") && arguments.size() >= 6)
            found.append({nextId++, arguments.at(3).toString(), arguments.at(4).toString(),
                          arguments.at(5).toStringList()});
    }
    calls.endArray();
    return found;
}

QList<NotificationService::Notification> NotificationService::notifications(int atLeast)
{
    const QDeadlineTimer deadline(5000);
    QList<Notification> found = recorded();
    // Returns early once enough have come; after 5 s it returns what there is, which may be fewer
    // than asked for.
    while (found.size() < atLeast && !deadline.hasExpired()) {
        settle(20);
        found = recorded();
    }
    return found;
}

void NotificationService::clear()
{
    // Count before emptying the log: the mock's numbering goes on, and the ids could not be worked
    // out afterwards.
    clearedCount += recorded().size();
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(serviceName, objectPath, mockInterface, "ClearCalls"),
        QDBus::Block, 5000);
}

void NotificationService::click(uint id)
{
    // "default" is the key the notification specification gives to a click on the notification
    // itself.
    invoke(id, QStringLiteral("default"));
}

void NotificationService::invoke(uint id, const QString &actionKey)
{
    QDBusMessage emission =
        QDBusMessage::createMethodCall(serviceName, objectPath, mockInterface, "EmitSignal");
    // "us" is the signal's signature, an unsigned id and a string, so the id must stay a uint
    // inside its variant.
    emission.setArguments({QString(), QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                           QVariant::fromValue(QVariantList{QVariant::fromValue(id), actionKey})});
    QDBusConnection::sessionBus().call(emission, QDBus::Block, 5000);
    // The reply to the call does not mean that the program has handled the signal; that takes a
    // turn of the event loop.
    settle(100);
}
