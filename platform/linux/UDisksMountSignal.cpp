#include "platform/linux/UDisksMountSignal.h"

#include <QDBusArgument>
#include <QDBusConnection>

namespace {

const QString filesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");

// "MountPoints" is an array of NUL-terminated byte strings (aay).
QStringList mountPointsOf(const QVariant &value)
{
    QStringList points;
    if (!value.canConvert<QDBusArgument>())
        return points;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return points;
    argument.beginArray();
    while (!argument.atEnd()) {
        QByteArray point;
        argument >> point;
        if (point.endsWith('\0'))
            point.chop(1);
        if (!point.isEmpty())
            points << QString::fromLocal8Bit(point);
    }
    argument.endArray();
    return points;
}

} // namespace

UDisksMountSignal::UDisksMountSignal(std::function<void(const QString &)> mounted)
    : mounted(std::move(mounted))
{
    // Any object of udisks2: each block device with a file system is one. QDBusConnection takes
    // its receivers by slot name only; there is no functor form.
    connected = QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.UDisks2"), QString(),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
        this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void UDisksMountSignal::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                          const QStringList &)
{
    if (interface != filesystemInterface || !mounted)
        return;
    const auto found = changed.constFind(QStringLiteral("MountPoints"));
    if (found == changed.constEnd())
        return;
    for (const QString &point : mountPointsOf(*found))
        mounted(point);
}
