#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// udisks2's PropertiesChanged of a file system's "MountPoints" on the system bus: sent when a
// disk is mounted (a new mount point) or unmounted (none).
class UDisksMountSignal : public QObject
{
    Q_OBJECT

public:
    explicit UDisksMountSignal(std::function<void(const QString &)> mounted);
    bool isConnected() const { return connected; }

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed,
                           const QStringList &invalidated);

private:
    std::function<void(const QString &)> mounted;
    bool connected = false;
};
