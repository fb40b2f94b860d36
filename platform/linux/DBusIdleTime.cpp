/*
 * Asks the session's idle monitors in turn with blocking D-Bus calls and gives the first usable
 * answer in milliseconds. Failures are remembered in the object: a missing bus ends all later
 * asking, while an error reply can retire a single monitor.
 */
#include "platform/linux/DBusIdleTime.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace {
// The scheduler asks on the main thread; a monitor that hangs must not freeze the program.
constexpr int callTimeoutMilliseconds = 250;
} // namespace

std::optional<qint64> DBusIdleTime::milliseconds()
{
    if (noBus)
        return std::nullopt;
    if (!QDBusConnection::sessionBus().isConnected()) {
        noBus = true;
        return std::nullopt;
    }
    for (Monitor &monitor : monitors)
        if (const auto idle = ask(monitor))
            return idle;
    return std::nullopt;
}

std::optional<qint64> DBusIdleTime::ask(Monitor &monitor)
{
    if (monitor.unavailable)
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(monitor.service, monitor.path,
                                                             monitor.interface, monitor.method);
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QDBusError::ErrorType error = QDBusError(reply).type();
        // No reply or a timeout may only mean slow, so the monitor stays in use; any other error
        // retires it for this object's life.
        monitor.unavailable = error != QDBusError::NoReply && error != QDBusError::Timeout;
        return std::nullopt;
    }
    bool isNumber = false;
    const qint64 units = reply.arguments().value(0).toLongLong(&isNumber);
    if (!isNumber || units < 0)
        return std::nullopt;
    // A monitor that counts in seconds has 1000 here, so an answer of 90 gives 90000.
    return units * monitor.millisecondsPerUnit;
}
