#include "platform/SystemIdleSource.h"
#include "tests/support/FirstOutputLine.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// In a process of its own, whatever ran before: the session bus is looked up once per process.
TEST(SystemIdleSource, WithNoDisplayAndNoSessionBusThereIsNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qunsetenv("DISPLAY");
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brindlewick-bus");
            SystemIdleSource source;
            const bool nothing = source.idleNanoseconds() == std::nullopt &&
                                 source.idleNanoseconds() == std::nullopt;
            std::exit(nothing ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SystemIdleSource, ReadsTheX11ScreenSaverIdleTime)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb";
    QProcess server;
    const QByteArray display =
        startAndReadFirstLine(server, xvfb, {"-displayfd", "1", "-nolisten", "tcp"});
    ASSERT_FALSE(display.isEmpty());
    qputenv("DISPLAY", ":" + display);

    // The display closes with the source, before the server goes.
    const std::optional<qint64> idle = SystemIdleSource().idleNanoseconds();
    ASSERT_TRUE(idle.has_value());
    EXPECT_GE(*idle, 0);
    EXPECT_EQ(*idle % 1'000'000, 0); // milliseconds, counted in nanoseconds

    server.terminate();
    server.waitForFinished();
    qunsetenv("DISPLAY");
}

} // namespace
