#include "tests/support/EventWait.h"
#include "tests/support/FirstOutputLine.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A panel's StatusNotifierWatcher, as desktops run it on the session bus, with a host
// registered: Qt then shows its tray items through StatusNotifierItem instead of XEmbed.
class Watcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items; }
    QStringList items;

public slots:
    void RegisterStatusNotifierItem(const QString &service) { items.append(service); }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();
};

// The labels of a dbusmenu layout, depth first.
void collectLabels(const QDBusArgument &node, QStringList &labels)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    if (properties.contains("label"))
        labels.append(properties.value("label").toString());
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    node.endArray();
    node.endStructure();
}

struct StatusNotifierTray : testing::Test
{
    QProcess server, bus, app;
    QTemporaryDir home;
    std::optional<QDBusConnection> connection;
    Watcher watcher;

    void TearDown() override
    {
        for (QProcess *process : {&app, &bus, &server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
        if (connection)
            QDBusConnection::disconnectFromBus(connection->name());
    }

    QDBusMessage call(const QString &service, const QString &path, const QString &interface,
                      const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return connection->call(message, QDBus::Block, 5000);
    }

    QStringList menuLabels(const QString &service, const QString &menuPath)
    {
        const QDBusMessage reply = call(service, menuPath, "com.canonical.dbusmenu", "GetLayout",
                                        {0, -1, QStringList{"label"}});
        QStringList labels;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
            collectLabels(reply.arguments().at(1).value<QDBusArgument>(), labels);
        return labels;
    }
};

TEST_F(StatusNotifierTray, TheItemRegistersWithTheWatcherAndItsMenuOpensFromIt)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (xvfb.isEmpty() || daemon.isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    const QByteArray display =
        startAndReadFirstLine(server, xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-noreset"});
    const QByteArray address =
        startAndReadFirstLine(bus, daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_FALSE(display.isEmpty());
    ASSERT_FALSE(address.isEmpty());

    connection = QDBusConnection::connectToBus(QString::fromUtf8(address), "panel");
    ASSERT_TRUE(connection->isConnected());
    ASSERT_TRUE(connection->registerObject("/StatusNotifierWatcher", &watcher,
                                           QDBusConnection::ExportAllContents));
    ASSERT_TRUE(connection->registerService("org.kde.StatusNotifierWatcher"));

    // The app as a settled user starts it, with the X display only for Qt's platform.
    QDir(home.path()).mkpath(".config/Brindlewick");
    QFile settings(home.filePath(".config/Brindlewick/Brindlewick.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nFirstStart=false\n");
    settings.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", ":" + display);
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    environment.insert("XDG_STATE_HOME", home.filePath(".local/state"));
    environment.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    // A runtime folder of its own: a Brindlewick the user runs must neither take the handover
    // nor be asked to show its Preferences.
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    environment.insert("TMPDIR", home.path());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("WAYLAND_DISPLAY");
    app.setProcessEnvironment(environment);
    endWithTest(app);
    app.start(QStringLiteral(BRINDLEWICK_APP), {});
    ASSERT_TRUE(app.waitForStarted());

    waitUntil([&] { return !watcher.items.isEmpty() || app.state() != QProcess::Running; },
              std::chrono::seconds(20));
    ASSERT_EQ(watcher.items.size(), 1)
        << "the tray item did not register: " << app.readAllStandardError().toStdString();
    const QString service = watcher.items.first();
    // Qt names its item by the connection's unique name; the item lives at the usual path.
    ASSERT_FALSE(service.isEmpty());

    const QDBusMessage menuProperty =
        call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
             {"org.kde.StatusNotifierItem", "Menu"});
    ASSERT_EQ(menuProperty.type(), QDBusMessage::ReplyMessage)
        << menuProperty.errorMessage().toStdString();
    const QString menuPath = menuProperty.arguments()
                                 .value(0)
                                 .value<QDBusVariant>()
                                 .variant()
                                 .value<QDBusObjectPath>()
                                 .path();
    ASSERT_FALSE(menuPath.isEmpty());

    const QStringList closed = menuLabels(service, menuPath);
    for (const char *command : {"Create Backup now", "Preferences...", "Quit Brindlewick"})
        EXPECT_TRUE(closed.contains(command))
            << command << " in " << closed.join(" | ").toStdString();
    EXPECT_TRUE(closed.contains("-")); // the status line before the first refresh

    // The panel opens the menu: the app validates it, which asks the engine for its state.
    call(service, menuPath, "com.canonical.dbusmenu", "AboutToShow", {0});
    call(service, menuPath, "com.canonical.dbusmenu", "Event",
         {0, "opened", QVariant::fromValue(QDBusVariant(QString())), 0u});
    QStringList opened;
    waitUntil([&] {
        opened = menuLabels(service, menuPath);
        return opened.contains("No Backup running");
    });
    EXPECT_TRUE(opened.contains("No Backup running")) << opened.join(" | ").toStdString();
}

} // namespace

#include "StatusNotifierTrayTest.moc"
