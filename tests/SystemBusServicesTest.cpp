/*
 * Checks the power, network and sleep classes against mock services on a private D-Bus, first
 * alone and then inside a launched program. A test starts a mock service, changes its property or
 * emits its signal, and compares what the class answers or what the program does. In the program
 * tests, the run loop and the clock are moved by hand, while D-Bus traffic takes real time and has
 * to be waited for. The bus is shared by the whole suite, so a test stops the service it started
 * before it ends.
 */
#include "platform/SystemNetworkState.h"
#include "platform/SystemPowerSource.h"
#include "platform/SystemSleepMonitor.h"
#include "tests/support/EventWait.h"
#include "tests/support/LaunchedApp.h"
#include "tests/support/PrivateSystemBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>

using namespace std::chrono_literals;

namespace {

// For UPower and NetworkManager the same string serves as bus name and as the interface that holds
// the property; logind's signal belongs to a separate Manager interface.
const QString upower = "org.freedesktop.UPower";
const QString upowerPath = "/org/freedesktop/UPower";
const QString networkManager = "org.freedesktop.NetworkManager";
const QString networkManagerPath = "/org/freedesktop/NetworkManager";
const QString logind = "org.freedesktop.login1";
const QString logindPath = "/org/freedesktop/login1";

bool setOnBattery(bool battery)
{
    return PrivateSystemBus::setMockProperty(upower, upowerPath, upower, "OnBattery", battery);
}

// The value stays a uint inside the QVariant because NetworkManager declares Metered as an
// unsigned 32-bit property; an int would travel with another D-Bus type.
bool setMetered(uint metered)
{
    return PrivateSystemBus::setMockProperty(networkManager, networkManagerPath, networkManager,
                                             "Metered", QVariant::fromValue(metered));
}

// The signature "b" announces a single boolean: logind sends true before the machine sleeps and
// false once it has woken.
bool prepareForSleep(bool goingToSleep)
{
    return PrivateSystemBus::emitMockSignal(logind, logindPath, "org.freedesktop.login1.Manager",
                                            "PrepareForSleep", "b", {goingToSleep});
}

// The test seams, but the machine's state from the services on the private bus.
Platform withSystemServices(TestPlatform &test, PowerSource &power, NetworkState &network,
                            SleepMonitor &sleep)
{
    // Platform is filled by position, so the three replaced services must stand exactly where the
    // test platform's own power, network and sleep objects would. The tests declare those services
    // before the LaunchedApp, which therefore is destroyed first.
    const Platform b = test.platform();
    return Platform{b.clock,         b.runLoop,    b.defaults,  b.alert,       b.unixTask,
                    b.idleSource,    b.loginItems, b.workspace, b.log,         b.application,
                    power,           network,      sleep,       b.diskMonitor, b.notifier,
                    b.instanceGuard, b.tmutilPath};
}

// Builds the answer for a single destination of the given kind, marked as the last one used, so
// that the kind alone decides whether a network rule applies.
QByteArray oneDestination(const char *kind)
{
    return propertyListDocument(QByteArray("<key>Destinations</key><array><dict><key>Kind</key>"
                                           "<string>") +
                                kind +
                                "</string><key>LastDestination</key><integer>1</integer>"
                                "</dict></array>");
}

// One bus process serves all the tests here. A service left running would break the tests that
// begin by expecting its absence.
class SystemBus : public testing::Test
{
protected:
    static void SetUpTestSuite() { bus = new PrivateSystemBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }
    // A machine on which the private bus cannot be set up skips the tests instead of failing them;
    // the reason appears in the report.
    void SetUp() override
    {
        if (!bus->unavailable().isEmpty())
            GTEST_SKIP() << bus->unavailable().toStdString();
    }

    static PrivateSystemBus *bus;
};

PrivateSystemBus *SystemBus::bus = nullptr;

// What a service that never answers costs the caller, for the report.
qint64 millisecondsFor(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.elapsed();
}

TEST_F(SystemBus, PowerSourceReadsUPowerAndTakesAMissingOrSilentOneForMains)
{
    // The same object lives through every change below, so a value remembered from an earlier call
    // would fail the next expectation.
    SystemPowerSource power;
    EXPECT_FALSE(power.onBattery()) << "no UPower";

    ASSERT_TRUE(bus->startTemplate("upower", upower, R"({"OnBattery": true})"));
    EXPECT_TRUE(power.onBattery());
    ASSERT_TRUE(setOnBattery(false));
    EXPECT_FALSE(power.onBattery());
    ASSERT_TRUE(setOnBattery(true));
    EXPECT_TRUE(power.onBattery());
    bus->stopService(upower);
    EXPECT_FALSE(power.onBattery()) << "UPower gone";

    ASSERT_TRUE(bus->startSilentService(upower));
    // Starts as the opposite of the expected answer, so that the false checked below can only come
    // from the call.
    bool battery = true;
    const qint64 waited = millisecondsFor([&] { battery = power.onBattery(); });
    EXPECT_FALSE(battery);
    // Bounded by the quarter-second call limit, not by the bus's 25-second default.
    EXPECT_LT(waited, 5000);
    std::cout << "silent UPower answered as mains after " << waited << " ms\n";
    bus->stopService(upower);
}

TEST_F(SystemBus, NetworkStateReadsNetworkManagersMeteredValue)
{
    SystemNetworkState network;
    EXPECT_FALSE(network.metered()) << "no NetworkManager";

    ASSERT_TRUE(bus->startTemplate("networkmanager", networkManager));
    EXPECT_FALSE(network.metered()) << "a NetworkManager without the property";
    const std::pair<uint, bool> values[] = {
        {0, false}, // unknown
        {1, true},  // yes
        {2, false}, // no
        {3, true},  // guess-yes
        {4, false}, // guess-no
    };
    for (const auto &[value, metered] : values) {
        ASSERT_TRUE(setMetered(value));
        EXPECT_EQ(network.metered(), metered) << "NMMetered " << value;
    }
    bus->stopService(networkManager);
    EXPECT_FALSE(network.metered()) << "NetworkManager gone";

    ASSERT_TRUE(bus->startSilentService(networkManager));
    // True beforehand for the same reason: only a real answer of "unmetered" turns it to false.
    bool metered = true;
    const qint64 waited = millisecondsFor([&] { metered = network.metered(); });
    EXPECT_FALSE(metered);
    EXPECT_LT(waited, 5000);
    std::cout << "silent NetworkManager answered as unmetered after " << waited << " ms\n";
    bus->stopService(networkManager);
}

TEST_F(SystemBus, SleepMonitorHearsLogindsWakeOnly)
{
    // Listening starts before logind is there, as after a restart of logind.
    SystemSleepMonitor monitor;
    int wakes = 0;
    monitor.onWake([&wakes] { ++wakes; });
    ASSERT_TRUE(bus->startTemplate("logind", logind));

    ASSERT_TRUE(prepareForSleep(true));
    ASSERT_TRUE(prepareForSleep(false));
    EXPECT_TRUE(waitUntil([&] { return wakes > 0; }));
    // Both signals come in order on one connection: going to sleep was not taken for a wake.
    EXPECT_EQ(wakes, 1);

    // An empty function takes the handler away; two further wake signals must then leave the count
    // at 1.
    monitor.onWake({});
    ASSERT_TRUE(prepareForSleep(false));
    ASSERT_TRUE(prepareForSleep(false));
    // A call that must not happen offers nothing to wait for, so pending events are handled for at
    // most 200 ms before the count is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(wakes, 1);
    bus->stopService(logind);
}

TEST_F(SystemBus, MeteredNetworkHoldsOnlyBackupsToANetworkDestination)
{
    ASSERT_TRUE(bus->startTemplate("networkmanager", networkManager));
    struct Case
    {
        uint metered;
        const char *kind;
        bool held;
    };
    // A backup is held only where a metered value (1 or 3) meets a network destination; each of
    // the other four rows lacks one of the two.
    const Case cases[] = {
        {1, "Network", true}, {3, "Network", true}, {2, "Network", false},
        {1, "Local", false},  {3, "Local", false},  {2, "Local", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.metered) + " " + c.kind);
        ASSERT_TRUE(setMetered(c.metered));
        // A new platform and program for each row keep the starts of one row out of the count of
        // the next.
        TestPlatform test;
        SystemNetworkState network;
        LaunchedApp app(test, [&] {
            return withSystemServices(test, test.powerSource, network, test.sleepMonitor);
        });
        test.defaults->setInteger(1, PreferenceKey::MinutesUntilNextBackup);
        app.tool.setDestinations(oneDestination(c.kind));
        app.launch();

        // Two minutes pass the one-minute interval, so a backup falls due in every row: a held one
        // gives 0 starts and the waiting line, the others 1 start.
        test.runLoop.advance(2min);

        EXPECT_EQ(app.starts(), c.held ? 0 : 1);
        EXPECT_EQ(app.menuLine() == "Next Backup: waiting for an unmetered network", c.held);
    }
    bus->stopService(networkManager);
}

// With "SkipOnBattery" on and UPower reporting battery, a due backup waits with the reason in
// the menu and starts at the first tick after mains power returns.
TEST_F(SystemBus, DueBackupWaitsForMainsPowerFromUPower)
{
    ASSERT_TRUE(bus->startTemplate("upower", upower, R"({"OnBattery": true})"));
    TestPlatform test;
    SystemPowerSource power;
    LaunchedApp app(test, [&] {
        return withSystemServices(test, power, test.networkState, test.sleepMonitor);
    });
    test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
    test.defaults->setInteger(1, PreferenceKey::MinutesUntilNextBackup);
    app.launch();

    test.runLoop.advance(5min);
    EXPECT_EQ(app.starts(), 0);
    EXPECT_EQ(app.menuLine(), "Next Backup: waiting for mains power");

    ASSERT_TRUE(setOnBattery(false));
    // A single minute must be enough to notice the change, since nothing but the passing of time
    // prompts the program here.
    test.runLoop.advance(60s);
    EXPECT_EQ(app.starts(), 1);
    EXPECT_NE(app.menuLine(), "Next Backup: waiting for mains power");
    test.runLoop.advance(5min);
    EXPECT_EQ(app.starts(), 1);
    bus->stopService(upower);
}

// The program under a virtual clock sleeps two hours across its 14:00 fixed hour; logind
// tells it that the machine woke; exactly one backup starts after the wake.
TEST_F(SystemBus, TwoHourSleepOverAFixedHourStartsExactlyOneBackupAfterTheWake)
{
    ASSERT_TRUE(bus->startTemplate("logind", logind));
    TestPlatform test;
    SystemSleepMonitor sleep;
    LaunchedApp app(
        test, [&] { return withSystemServices(test, test.powerSource, test.networkState, sleep); });
    test.defaults->setInteger(14, PreferenceKey::Time1);
    test.clock.setNow(QDateTime(QDate(2026, 6, 15), QTime(13, 0)));
    app.launch();
    // Brings the clock from 13:00 to 13:30:30, still short of the 14:00 backup, so no start may
    // have happened yet.
    test.runLoop.advance(30min + 30s);
    ASSERT_EQ(app.starts(), 0);

    ASSERT_TRUE(prepareForSleep(true));
    // Only the clock moves, not the run loop, as on a suspended machine: it jumps from 13:30:30 to
    // 15:30:30 and no timer fires at 14:00.
    test.clock.advance(2h);
    ASSERT_TRUE(prepareForSleep(false));
    // The wake signal crosses a real bus, so its effect is awaited through the log before virtual
    // time goes on.
    ASSERT_TRUE(waitUntil([&] { return !test.log.lines.filter("Catch-up").isEmpty(); }));
    EXPECT_EQ(test.log.lines.filter("Catch-up"),
              QStringList{"Catch-up after 120 minutes: missed the 14:00 backup, one start "
                          "request, countdown 30 -> 0 minutes"});

    // Ten more minutes leave room for a second start, which would show the missed hour being
    // served twice.
    test.runLoop.advance(10min);
    EXPECT_EQ(app.starts(), 1);
    bus->stopService(logind);
}

} // namespace
