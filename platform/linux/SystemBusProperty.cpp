/*
 * Reads a property with one blocking Properties.Get call and unwraps the answer. A missing bus, an
 * error reply and a timeout all give nullopt, so a caller cannot tell them apart.
 */
#include "platform/linux/SystemBusProperty.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {
constexpr int callTimeoutMilliseconds = 250;
} // namespace

std::optional<QVariant> systemBusProperty(const QString &service, const QString &path,
                                          const QString &interface, const QString &name)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    // Block, not BlockWithGui: no other event may run inside the scheduler's tick.
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    // Get wraps its result in a D-Bus variant; left wrapped, a caller that checks for a type such
    // as UInt would never match.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}
