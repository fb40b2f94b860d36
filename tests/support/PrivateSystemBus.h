#pragma once

#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <map>
#include <memory>

// A dbus-daemon of its own, set up as a system bus, that this process and its children reach
// through DBUS_SYSTEM_BUS_ADDRESS; Qt keeps the first system bus it meets, so one per process.
// Services on it are python3-dbusmock templates or a silent process that owns a name and
// never answers. Everything started is stopped by its process id.
class PrivateSystemBus
{
public:
    PrivateSystemBus();
    ~PrivateSystemBus();

    // Empty when the bus runs; else why not (no dbus-daemon, no python3-dbusmock).
    QString unavailable() const { return whyNot; }

    // Starts a template (e.g. "upower") and returns once its name is on the bus.
    bool startTemplate(const QString &templateName, const QString &busName,
                       const QByteArray &parametersJson = {});
    bool startSilentService(const QString &busName);
    // Stops the service and returns once its name has left the bus.
    void stopService(const QString &busName);

    // A method call with the test's own patience; the reply or the error.
    static QDBusMessage call(const QString &service, const QString &path, const QString &interface,
                             const QString &method, const QVariantList &arguments);
    // Sets a property of a mocked object; a property it does not have yet is added.
    static bool setMockProperty(const QString &service, const QString &path,
                                const QString &interface, const QString &name,
                                const QVariant &value);
    static bool emitMockSignal(const QString &service, const QString &path,
                               const QString &interface, const QString &name,
                               const QString &signature, const QVariantList &arguments);

private:
    bool startService(const QString &busName, const QStringList &arguments);
    static bool waitForName(const QString &busName, bool present);

    QTemporaryDir directory;
    QProcess daemon;
    QString whyNot;
    std::map<QString, std::unique_ptr<QProcess>> services;
};
