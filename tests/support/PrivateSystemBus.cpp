/*
 * Gives tests a system bus of their own and puts mock or silent services on it under chosen names.
 * The constructor checks the tools, starts the daemon with its socket in a temporary directory and
 * points this process at it; when a step fails, `whyNot` holds the reason. Services are kept by
 * bus name, so that one can be stopped while the others run, and starting or stopping one waits
 * until the bus shows the change. Tests then steer a mock through blocking calls, which set its
 * properties or make it emit signals.
 */
#include "tests/support/PrivateSystemBus.h"

#include "tests/support/EndsWithTest.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// Debian's own interpreter: another python3 earlier on the PATH may not see dbusmock.
const QString python = QStringLiteral("/usr/bin/python3");
// The limit holds for one wait, not for a whole test: starting a service may use it twice, once
// for the process and once for its name.
constexpr int patienceMilliseconds = 10000;

// %1 becomes the temporary directory, where the daemon makes its socket. The open policy lets an
// ordinary user's process own a system service's name, which a real system bus normally refuses.
const char *const configuration = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)";

// Owns the name and then never reads another message, so every call to it times out.
const char *const silentService = "import dbus, sys, time\n"
                                  "bus = dbus.SystemBus()\n"
                                  "bus.request_name(sys.argv[1])\n"
                                  "time.sleep(600)\n";

// A process that was not started counts as not running, so this also suits a bus whose set-up
// failed early.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

PrivateSystemBus::PrivateSystemBus()
{
    const QString executable = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (executable.isEmpty()) {
        whyNot = QStringLiteral("no dbus-daemon");
        return;
    }
    QProcess probe;
    // Trying the import here gives a clear reason at once; otherwise a lacking module would show
    // only as a service name that does not appear.
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    if (!probe.waitForFinished(patienceMilliseconds) || probe.exitCode() != 0) {
        whyNot = QStringLiteral("no python3-dbusmock for /usr/bin/python3");
        return;
    }

    const QString configPath = directory.filePath(QStringLiteral("system.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QString::fromLatin1(configuration).arg(directory.path()).toUtf8()) < 0) {
        whyNot = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // Closing writes out the buffered text before the daemon reads the file.
    config.close();
    endWithTest(daemon);
    daemon.start(executable, {QStringLiteral("--config-file=") + configPath,
                              QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QByteArray address;
    QDeadlineTimer deadline(patienceMilliseconds);
    // The address may come in pieces. Waiting for just the remaining time keeps the whole loop
    // within the limit, however many pieces there are.
    while (!address.endsWith('\n') && !deadline.hasExpired() &&
           daemon.waitForReadyRead(int(deadline.remainingTime())))
        address += daemon.readAllStandardOutput();
    if (address.trimmed().isEmpty()) {
        whyNot = QStringLiteral("the bus did not start");
        stop(daemon);
        return;
    }
    // Set before the first use of systemBus(), since Qt keeps the connection it opens. The Python
    // services inherit the variable and so join the same bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.trimmed());
    if (!QDBusConnection::systemBus().isConnected())
        whyNot = QStringLiteral("cannot connect to the private bus");
}

PrivateSystemBus::~PrivateSystemBus()
{
    // Services end before the bus they are connected to.
    for (auto &[name, process] : services)
        stop(*process);
    stop(daemon);
}

bool PrivateSystemBus::startTemplate(const QString &templateName, const QString &busName,
                                     const QByteArray &parametersJson)
{
    QStringList arguments = {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                             QStringLiteral("--system"), QStringLiteral("--template"),
                             templateName};
    // The parameters are a JSON object in text form, handed to the template as one argument.
    if (!parametersJson.isEmpty())
        arguments << QStringLiteral("--parameters") << QString::fromUtf8(parametersJson);
    return startService(busName, arguments);
}

bool PrivateSystemBus::startSilentService(const QString &busName)
{
    // With -c, the argument after the script text becomes sys.argv[1], the name to request.
    return startService(busName,
                        {QStringLiteral("-c"), QString::fromLatin1(silentService), busName});
}

bool PrivateSystemBus::startService(const QString &busName, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    // Python's error messages go straight to the test's own error output, where they explain a
    // service that fails to start.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTest(*process);
    process->start(python, arguments);
    if (!process->waitForStarted(patienceMilliseconds))
        return false;
    // Stored before the wait, so that the destructor stops the process even when its name does not
    // appear in time.
    services[busName] = std::move(process);
    return waitForName(busName, true);
}

void PrivateSystemBus::stopService(const QString &busName)
{
    const auto found = services.find(busName);
    // A name that was not started here is left alone.
    if (found == services.end())
        return;
    stop(*found->second);
    services.erase(found);
    // Without this wait, a test could still find the old owner on the bus right after the stop.
    waitForName(busName, false);
}

// Polls until the name is there, or with `present` false until it is gone; false means that time
// ran out.
bool PrivateSystemBus::waitForName(const QString &busName, bool present)
{
    QDBusConnectionInterface *bus = QDBusConnection::systemBus().interface();
    QDeadlineTimer deadline(patienceMilliseconds);
    while (!deadline.hasExpired()) {
        if (bus && bus->isServiceRegistered(busName).value() == present)
            return true;
        // Turning the event loop lets code in this process hear of the owner change during the
        // wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return false;
}

QDBusMessage PrivateSystemBus::call(const QString &service, const QString &path,
                                    const QString &interface, const QString &method,
                                    const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // A refused or timed-out call comes back as an error message, not an exception, so callers
    // check the reply's type.
    return QDBusConnection::systemBus().call(message, QDBus::Block, patienceMilliseconds);
}

bool PrivateSystemBus::setMockProperty(const QString &service, const QString &path,
                                       const QString &interface, const QString &name,
                                       const QVariant &value)
{
    // Both methods below take the value as a D-Bus variant; unwrapped, a bool would be sent as a
    // plain boolean and not match their signature.
    const QVariant wrapped = QVariant::fromValue(QDBusVariant(value));
    const QDBusMessage set = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("Set"), {interface, name, wrapped});
    if (set.type() == QDBusMessage::ReplyMessage)
        return true;
    // Set fails for a property the mock does not have yet, so it is added instead. A first call
    // thus takes this path and a later one for the same property ends above.
    const QDBusMessage added = call(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                    QStringLiteral("AddProperty"), {interface, name, wrapped});
    return added.type() == QDBusMessage::ReplyMessage;
}

bool PrivateSystemBus::emitMockSignal(const QString &service, const QString &path,
                                      const QString &interface, const QString &name,
                                      const QString &signature, const QVariantList &arguments)
{
    // `arguments` stays one nested list, and `signature` gives the D-Bus types of its elements:
    // "b" goes with a list of one bool. Success means that the mock accepted the request;
    // receivers may not have handled the signal yet.
    const QDBusMessage reply =
        call(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
             QStringLiteral("EmitSignal"), {interface, name, signature, arguments});
    return reply.type() == QDBusMessage::ReplyMessage;
}
