/*
 * Runs a real X server and a private session bus side by side and checks which of the two answers
 * an idle query. The monitor on the bus reports 4200 s while the X server has been up for moments,
 * so the size of an answer tells where it came from. The servers are set up once; the cases then
 * differ just in the two session variables.
 */
#include "platform/SystemIdleSource.h"
#include "tests/support/FirstOutputLine.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The session's idle monitor: far longer idle than the X server that has just started.
class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint GetSessionIdleTime() { return 4200; }
};

TEST(SystemIdleSource, UnderWaylandTheSessionMonitorComesBeforeXWayland)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (xvfb.isEmpty() || daemon.isEmpty())
        GTEST_SKIP() << "needs Xvfb and dbus-daemon";
    // -noreset: the server would otherwise reset when each case's connection closes, and
    // refuse the next one meanwhile.
    QProcess server, bus;
    const QByteArray display =
        startAndReadFirstLine(server, xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-noreset"});
    const QByteArray address =
        startAndReadFirstLine(bus, daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_FALSE(display.isEmpty());
    ASSERT_FALSE(address.isEmpty());
    qputenv("DISPLAY", ":" + display);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    ScreenSaver screenSaver;
    // sessionBus() connects once per process and keeps that connection, so the bus address has to
    // be in the environment before this call.
    QDBusConnection connection = QDBusConnection::sessionBus();
    ASSERT_TRUE(connection.registerObject("/org/freedesktop/ScreenSaver", &screenSaver,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService("org.freedesktop.ScreenSaver"));

    // 4200 s times 1,000,000,000 is 4,200,000,000,000 ns, the unit the source answers in.
    constexpr qint64 monitor = 4200'000'000'000;
    const struct
    {
        const char *sessionType;
        const char *waylandDisplay;
        bool monitorFirst;
    } cases[] = {
        {"wayland", "wayland-0", true},
        {"wayland", "", true},
        {"", "wayland-1", true}, // a Wayland compositor started by hand
        {"x11", "", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sessionType) + "/" + c.waylandDisplay);
        qputenv("XDG_SESSION_TYPE", c.sessionType);
        qputenv("WAYLAND_DISPLAY", c.waylandDisplay);
        // Built after the variables are set and destroyed at the end of the statement, so no case
        // inherits the choice made for the one before.
        const std::optional<qint64> idle = SystemIdleSource().idleNanoseconds();
        ASSERT_TRUE(idle.has_value());
        if (c.monitorFirst)
            EXPECT_EQ(*idle, monitor);
        else
            EXPECT_LT(*idle, monitor); // the X server's own counter
    }
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    bus.terminate();
    server.terminate();
    bus.waitForFinished();
    server.waitForFinished();
}

} // namespace

#include "IdleSourceWaylandTest.moc"
