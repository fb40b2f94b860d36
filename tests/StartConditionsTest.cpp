/*
 * Checks when a due scheduled backup is held back by battery power or a metered network, and what
 * ends the hold. The tests store settings, set the simulated power, network, idle time and clock,
 * launch the program and advance its run loop, whose minute ticks decide whether to start. The
 * results are read from the number of starts, the countdown, the menu line and the log. A changed
 * condition takes effect at a later tick, so most tests advance the run loop again before they
 * look for the start.
 */
#include "statusmenu/StatusMenu.h"
#include "tests/support/LaunchedApp.h"
#include "tests/support/SettingsControls.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString waitingForPower = "Next Backup: waiting for mains power";
const QString waitingForNetwork = "Next Backup: waiting for an unmetered network";

// Builds one destination record; latest marks the one that the last backup went to, from which the
// next in turn is worked out.
QByteArray destination(const char *kind, bool latest)
{
    return QByteArray("<dict><key>Kind</key><string>") + kind +
           "</string><key>Name</key><string>Disk</string><key>LastDestination</key><integer>" +
           (latest ? "1" : "0") + "</integer></dict>";
}

// Wraps joined records into a property list. Their order matters, because the rotation follows it.
QByteArray destinations(const QByteArray &records)
{
    return propertyListDocument("<key>Destinations</key><array>" + records + "</array>");
}

// A launched program whose interval backup falls due at its first tick.
struct StartConditions : testing::Test
{
    // Only prepares the settings; a test calls app.launch() itself once its own values are in
    // place.
    StartConditions()
    {
        test.defaults->setInteger(1, PreferenceKey::MinutesUntilNextBackup);
        app.tool.setDestinations(destinations(destination("Network", true)));
    }

    // Declared before app, which is built with a reference to it: members are constructed in this
    // order and destroyed in reverse.
    TestPlatform test;
    LaunchedApp app{test};
};

TEST_F(StartConditions, WhatHoldsADueBackupBack)
{
    struct Case
    {
        const char *name;
        bool skipOnBattery;
        bool battery;
        bool skipOnMetered;
        bool metered;
        QByteArray destinations; // empty: the tool says nothing
        QString waiting;         // empty: the backup starts
    };
    const QByteArray network = destinations(destination("Network", true));
    const QByteArray local = destinations(destination("Local", true));
    // clang-format off
    const std::vector<Case> cases = {
        {"on battery",                          true,  true,  true,  false, network, waitingForPower},
        {"on battery, option off",              false, true,  true,  false, network, {}},
        {"on mains",                            true,  false, true,  false, network, {}},
        {"metered, network destination",        false, false, true,  true,  network, waitingForNetwork},
        {"metered, local destination",          false, false, true,  true,  local,   {}},
        {"metered, option off",                 false, false, false, true,  network, {}},
        {"metered, destination unknown",        false, false, true,  true,  {},      {}},
        {"battery and metered: battery first",  true,  true,  true,  true,  network, waitingForPower},
        // The tool rotates: the next backup goes to the destination after the latest one's.
        {"metered, next in turn is network",    false, false, true,  true,
         destinations(destination("Local", true) + destination("Network", false)), waitingForNetwork},
        {"metered, next in turn is local",      false, false, true,  true,
         destinations(destination("Local", false) + destination("Network", true)), {}},
        {"metered, none marked: the first",     false, false, true,  true,
         destinations(destination("Network", false) + destination("Local", false)), waitingForNetwork},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh platform and program for each case hide the fixture's own, so no start, hold or
        // setting carries over to the next row.
        TestPlatform test;
        LaunchedApp app(test);
        test.defaults->setInteger(1, PreferenceKey::MinutesUntilNextBackup);
        test.defaults->setBool(c.skipOnBattery, PreferenceKey::SkipOnBattery);
        test.defaults->setBool(c.skipOnMetered, PreferenceKey::SkipOnMeteredNetwork);
        test.powerSource.battery = c.battery;
        test.networkState.meteredNow = c.metered;
        // With Local marked and Network after it, Network is next and the backup waits. With
        // Network marked as the last record, the turn wraps round to Local and the backup starts.
        app.tool.setDestinations(c.destinations);
        app.launch();

        // The countdown of 1 runs out at the first tick; the second shows that a started backup is
        // not started again and a held one stays held.
        test.runLoop.advance(2min);

        EXPECT_EQ(app.starts(), c.waiting.isEmpty() ? 1 : 0);
        if (c.waiting.isEmpty())
            continue;
        // A held backup stays due: the countdown rests at 0 and is not set to a new interval.
        EXPECT_EQ(app.countdown(), 0);
        EXPECT_EQ(app.menuLine(), c.waiting);
    }
}

TEST_F(StartConditions, HeldBackupStartsAtTheFirstTickAfterMainsPowerReturns)
{
    test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
    test.powerSource.battery = true;
    app.launch();

    test.runLoop.advance(10min);
    EXPECT_EQ(app.starts(), 0);
    EXPECT_EQ(app.countdown(), 0);
    EXPECT_EQ(app.menuLine(), waitingForPower);

    // Power returns just after the tick at ten minutes. The change alone starts nothing: 59
    // seconds later there is still no start, and the next second brings the tick that does.
    test.powerSource.battery = false;
    test.runLoop.advance(59s);
    EXPECT_EQ(app.starts(), 0);
    test.runLoop.advance(1s);
    EXPECT_EQ(app.starts(), 1);
    // The start sets the countdown to a full interval of 60, so the five further minutes bring no
    // second backup.
    EXPECT_EQ(app.countdown(), 60);
    EXPECT_NE(app.menuLine(), waitingForPower);
    test.runLoop.advance(5min);
    EXPECT_EQ(app.starts(), 1);

    // One line when the hold starts and one when it ends, not one a minute.
    EXPECT_EQ(test.log.lines.filter("Scheduled backup"),
              QStringList({"Scheduled backup held: waiting for mains power",
                           "Scheduled backup no longer held (was waiting for mains power): "
                           "starting it now"}));
}

// Only a fixed hour or a caught-up request is owed; a held interval or idle request is decided
// again by the tick's rules once the condition clears.
TEST(StartConditionsRules, HeldIntervalRequestWaitsForTheIdleRuleAgain)
{
    struct Case
    {
        const char *name;
        qint64 countdown;
        const char *andOr;
    };
    // With "and" the interval and the idle time must both be met; with the countdown off and "or",
    // idle time alone asks for the backup.
    const Case cases[] = {{"due interval, and", 1, "and"}, {"countdown off, or", -1, "or"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestPlatform test;
        LaunchedApp app(test);
        test.defaults->setInteger(c.countdown, PreferenceKey::MinutesUntilNextBackup);
        test.defaults->setString(c.andOr, PreferenceKey::AndOr);
        test.defaults->setInteger(10, PreferenceKey::IdleTime);
        test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
        test.powerSource.battery = true;
        // Twenty minutes idle exceeds the IdleTime of 10, so the request is due in both cases and
        // only the battery holds it.
        test.idleSource.setIdleSeconds(20 * 60);
        app.launch();
        test.runLoop.advance(3min);
        ASSERT_EQ(app.menuLine(), waitingForPower);

        // Back at work when mains power returns: the idle rule holds the backup.
        test.idleSource.setIdleSeconds(0);
        test.powerSource.battery = false;
        test.runLoop.advance(5min);
        EXPECT_EQ(app.starts(), 0);
        // Twelve minutes is again past the limit of 10, so the next tick starts the backup.
        test.idleSource.setIdleSeconds(12 * 60);
        test.runLoop.advance(1min);
        EXPECT_EQ(app.starts(), 1);
    }
}

TEST_F(StartConditions, HeldFixedHourKeepsTheCountdownAtZeroAndStartsOnce)
{
    // The interval alone would fall due at 10:25, so the hold at 10:00 comes from the fixed hour.
    // Without it the countdown would read 20 after ten minutes; the hold puts it at 0.
    test.defaults->setInteger(30, PreferenceKey::MinutesUntilNextBackup);
    test.defaults->setInteger(10, PreferenceKey::Time1);
    test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
    test.powerSource.battery = true;
    test.clock.setNow(QDateTime(QDate(2026, 6, 15), QTime(9, 55)));
    app.launch();

    test.runLoop.advance(10min); // the 10:00 tick is held
    EXPECT_EQ(app.starts(), 0);
    EXPECT_EQ(app.countdown(), 0);
    test.powerSource.battery = false;
    test.runLoop.advance(3min);
    // The fixed hour and the countdown at 0 are both due by now, yet they must lead to one start
    // over the three ticks.
    EXPECT_EQ(app.starts(), 1);
}

TEST_F(StartConditions, CaughtUpFixedHourWaitsLikeAScheduledOne)
{
    // Both the countdown and the interval are off, which leaves the fixed hour as the only reason
    // for a backup.
    test.defaults->setInteger(-1, PreferenceKey::MinutesUntilNextBackup);
    test.defaults->setInteger(-1, PreferenceKey::BackupTimeInterval);
    test.defaults->setInteger(11, PreferenceKey::Time1);
    test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
    test.powerSource.battery = true;
    app.launch();
    test.runLoop.advance(2min);

    // The clock jumps without the run loop being advanced, so no tick sees 11:00; the wake-up is
    // what makes the program catch up.
    test.clock.advance(std::chrono::hours(2)); // asleep across 11:00
    test.sleepMonitor.wake();
    test.runLoop.advance(3min);
    EXPECT_EQ(app.starts(), 0);
    // Unlike a hold with an interval running, this one leaves the countdown at -1: it is off and
    // must not be switched on by the hold.
    EXPECT_EQ(app.countdown(), -1);
    EXPECT_EQ(app.menuLine(), waitingForPower);

    test.powerSource.battery = false;
    test.runLoop.advance(1min);
    EXPECT_EQ(app.starts(), 1);
    test.runLoop.advance(3min);
    EXPECT_EQ(app.starts(), 1);
}

TEST_F(StartConditions, NetworkHoldEndsWhenTheNetworkIsUnmetered)
{
    // The option is not set here because it is on by default, and the fixture's only destination
    // is a network one, so it is also the next in turn.
    test.networkState.meteredNow = true;
    app.launch();
    test.runLoop.advance(3min);
    EXPECT_EQ(app.menuLine(), waitingForNetwork);
    EXPECT_EQ(app.starts(), 0);

    test.networkState.meteredNow = false;
    test.runLoop.advance(1min);
    EXPECT_EQ(app.starts(), 1);
    // One line for the start of the hold and one for its end, though several ticks passed in
    // between.
    EXPECT_EQ(test.log.lines.filter("Scheduled backup").size(), 2);
}

TEST_F(StartConditions, BackupNowAlwaysStartsAndSettlesTheHold)
{
    test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
    test.powerSource.battery = true;
    app.launch();
    test.runLoop.advance(3min);
    ASSERT_EQ(app.menuLine(), waitingForPower);

    app.controller->statusMenu->backupCommand().trigger(); // the menu's "Create Backup now"
    // Checked before the run loop advances: the command starts the backup at once, still on
    // battery, and does not wait for a tick.
    EXPECT_EQ(app.starts(), 1);
    test.runLoop.advance(5min);
    EXPECT_EQ(app.starts(), 1);
    // The manual start set the countdown to 60 and five ticks have passed, which gives 55. The
    // held request is gone too, or the log line below would be missing.
    EXPECT_EQ(app.countdown(), 55);
    EXPECT_NE(app.menuLine(), waitingForPower);
    EXPECT_TRUE(test.log.contains("Scheduled backup no longer held (was waiting for mains "
                                  "power): a backup was started meanwhile"));
}

TEST_F(StartConditions, TurningTheOptionOffShowsThePlanAtOnceAndStartsAtTheNextTick)
{
    test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
    test.powerSource.battery = true;
    app.launch();
    test.runLoop.advance(3min);
    ASSERT_EQ(app.menuLine(), waitingForPower);
    app.controller->settingsWindow->showWindow(); // the window is built when first opened
    ASSERT_TRUE(settingsControl<QCheckBox>(*app.controller->settingsWindow, "SettingsSkipOnBattery")
                    ->isChecked());

    settingsControl<QCheckBox>(*app.controller->settingsWindow, "SettingsSkipOnBattery")->click();
    EXPECT_FALSE(test.defaults->boolForKey(PreferenceKey::SkipOnBattery));
    // The line changes with the click, before any tick. The countdown is still at 0, which reads
    // as less than one minute.
    EXPECT_EQ(app.menuLine(), "Next Backup: in less than one Minute");
    // The battery is still in use, so it is the option alone that lets this tick start the backup.
    test.runLoop.advance(1min);
    EXPECT_EQ(app.starts(), 1);
}

TEST_F(StartConditions, ServicesAreAskedOnlyForADueScheduledBackup)
{
    test.defaults->setInteger(5, PreferenceKey::MinutesUntilNextBackup);
    test.defaults->setBool(true, PreferenceKey::SkipOnBattery);
    app.launch();
    // Four of the five minutes pass, so no scheduled backup is due yet; the manual request that
    // follows must not ask the services either.
    test.runLoop.advance(4min);
    emit app.controller->settingsWindow->backupNowRequested();
    EXPECT_EQ(test.powerSource.asked, 0);
    EXPECT_EQ(test.networkState.asked, 0);

    // With every option off nothing is asked even then.
    test.defaults->setBool(false, PreferenceKey::SkipOnBattery);
    test.defaults->setBool(false, PreferenceKey::SkipOnMeteredNetwork);
    // Makes the next tick due whatever countdown the manual start left.
    test.defaults->setInteger(0, PreferenceKey::MinutesUntilNextBackup);
    test.runLoop.advance(1min);
    // One manual start and one scheduled start.
    EXPECT_EQ(app.starts(), 2);
    EXPECT_EQ(test.powerSource.asked, 0);
    EXPECT_EQ(test.networkState.asked, 0);
    // Only the settings window asks for the destinations, and it was never opened.
    EXPECT_EQ(app.tool.calls().count("destinationinfo -X"), 0);
}

TEST_F(StartConditions, CheckBoxesShowAndStoreTheOptions)
{
    app.launch();
    SettingsWindow &window = *app.controller->settingsWindow;
    window.showWindow();
    const auto box = [&](const char *name) { return settingsControl<QCheckBox>(window, name); };
    const auto expectDefaultsShown = [&] {
        EXPECT_TRUE(box("SettingsCatchUp")->isChecked());
        EXPECT_FALSE(box("SettingsSkipOnBattery")->isChecked());
        EXPECT_TRUE(box("SettingsSkipOnMeteredNetwork")->isChecked());
    };
    expectDefaultsShown();
    EXPECT_EQ(box("SettingsCatchUp")->text(), "Catch up backups missed while asleep or not running");
    EXPECT_EQ(box("SettingsSkipOnMeteredNetwork")->text(),
              "Wait for an unmetered network (network destinations only)");

    // Each click turns a box away from its default, so the reset below has to change all three
    // back.
    for (const char *name :
         {"SettingsCatchUp", "SettingsSkipOnBattery", "SettingsSkipOnMeteredNetwork"})
        box(name)->click();
    EXPECT_FALSE(test.defaults->boolForKey(PreferenceKey::CatchUpMissedBackups));
    EXPECT_TRUE(test.defaults->boolForKey(PreferenceKey::SkipOnBattery));
    EXPECT_FALSE(test.defaults->boolForKey(PreferenceKey::SkipOnMeteredNetwork));

    settingsControl(window, "SettingsAppDefaults")->click();
    // The same check as at launch, now showing that the reset reaches the open window and not only
    // the stored values.
    expectDefaultsShown();
    EXPECT_TRUE(test.defaults->boolForKey(PreferenceKey::CatchUpMissedBackups));
}

} // namespace
