#include "platform/SystemIdleSource.h"
#include "tests/support/FirstOutputLine.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The screen saver's idle monitor, as a KDE or Xfce session offers it, in seconds.
class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint GetSessionIdleTime() { return 42; }
};

TEST(SystemIdleSource, AsksTheSessionsIdleMonitorsWhenThereIsNoDisplay)
{
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess bus;
    const QByteArray address =
        startAndReadFirstLine(bus, daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_FALSE(address.isEmpty());
    qunsetenv("DISPLAY");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    SystemIdleSource source;
    EXPECT_EQ(source.idleNanoseconds(), std::nullopt); // no monitor on the bus yet

    ScreenSaver screenSaver;
    QDBusConnection connection = QDBusConnection::sessionBus();
    ASSERT_TRUE(connection.registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService("org.freedesktop.ScreenSaver"));
    // A monitor that was missing is not asked again; a new source asks afresh.
    EXPECT_EQ(source.idleNanoseconds(), std::nullopt);
    EXPECT_EQ(SystemIdleSource().idleNanoseconds(), 42'000'000'000);

    bus.terminate();
    bus.waitForFinished();
}

} // namespace

#include "IdleSourceDBusTest.moc"
