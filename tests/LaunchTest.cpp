/*
 * Runs HWAppDelegate through its start-up against TestPlatform and FakeTmutil, then looks at the
 * alerts, timers, windows and stored settings that result. The fixture's launch() makes the
 * delegate and calls its three start-up steps in order; settings and queued alert answers must be
 * in place before that, since start-up uses them. Time is virtual: it moves when a test advances
 * the run loop or when an alert is answered with a delay. The calls recorded by the tool show
 * whether a refresh has fired. Two tests build their own delegate so that they can repeat a
 * launch.
 */
#include "app/HWAppDelegate.h"
#include "scheduler/BackupScheduler.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/SettingsControls.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QByteArray idleStatus = propertyListDocument("<key>Running</key><integer>0</integer>");

struct Launch : testing::Test
{
    // Members are destroyed in reverse order, so the controller goes before the platform and the
    // tool it works with.
    TestPlatform test;
    FakeTmutil tool;
    std::unique_ptr<HWAppDelegate> controller;

    // The tool needs an answer ready before the first timed query; a Running value of 0 reports
    // that no backup is under way.
    void SetUp() override { tool.setStatus(idleStatus); }

    void launch()
    {
        controller = std::make_unique<HWAppDelegate>(test.platform());
        controller->loadMainInterface();
        controller->awakeFromNib();
        controller->applicationDidFinishLaunching();
    }
    // A refresh asks the tool for its status, so a rise by one here stands for one refresh tick.
    int statusQueries() const { return int(tool.calls().count("status -X")); }
};

TEST_F(Launch, LaterLaunchWithTheToolShowsNothingAndStartsBothTimers)
{
    // False skips the welcome; the first-launch tests leave this key at its default.
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    launch();

    EXPECT_TRUE(test.alert.shown.empty());
    EXPECT_TRUE(test.log.contains("Symlink found at: " + FakeTmutil::path()));
    // widget() is null until the window is first opened, so it is tested before isVisible().
    EXPECT_FALSE(controller->settingsWindow->widget() &&
                 controller->settingsWindow->widget()->isVisible());
    EXPECT_EQ(test.runLoop.scheduledTimerCount(RunLoopMode::Default), 1);
    EXPECT_EQ(test.runLoop.scheduledTimerCount(RunLoopMode::Common), 1);
    EXPECT_NE(controller->backupScheduler->nextBackupLine(), ""); // the display tick ran

    // The first status query comes ten seconds after launch and not during it: none by 9 s, one at
    // 10 s.
    test.runLoop.advance(9s);
    EXPECT_EQ(statusQueries(), 0);
    test.runLoop.advance(1s);
    EXPECT_EQ(statusQueries(), 1);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup), 60);
    // 10 s + 50 s completes the first minute, which takes the countdown from 60 to 59.
    test.runLoop.advance(50s);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup), 59);
}

TEST_F(Launch, ALaterStartOfTheProgramBringsUpPreferences)
{
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    launch();
    EXPECT_FALSE(controller->settingsWindow->widget() &&
                 controller->settingsWindow->widget()->isVisible());
    // Launching may activate the application as well, so the check below counts from here.
    const int activations = test.application.activations;

    test.instanceGuard.handOver();

    ASSERT_TRUE(controller->settingsWindow->widget());
    EXPECT_TRUE(controller->settingsWindow->widget()->isVisible());
    EXPECT_EQ(test.application.activations, activations + 1);
}

TEST_F(Launch, TimersTheWakeNoticeAndTheHandoverDieWithTheController)
{
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    launch();
    test.runLoop.advance(60s);
    controller->statusMenu->menu().popup(QPoint(0, 0)); // all three timers attached
    ASSERT_EQ(test.runLoop.scheduledTimerCount(), 3);
    ASSERT_TRUE(test.sleepMonitor.handler);
    // This extra shared pointer keeps the timer object alive, so that isValid() can still be asked
    // once the controller is gone.
    const std::shared_ptr<Timer> scheduler = controller->scheduleTimer;
    const qsizetype calls = tool.calls().size();

    // The menu is still open at this point, so destruction has to end its tracking as well as stop
    // the timers.
    controller.reset();

    EXPECT_FALSE(scheduler->isValid());
    EXPECT_EQ(test.runLoop.scheduledTimerCount(), 0);
    EXPECT_FALSE(test.runLoop.isTracking());
    EXPECT_FALSE(test.sleepMonitor.handler);
    EXPECT_FALSE(test.instanceGuard.hasHandler());
    test.runLoop.advance(120s); // would call into the freed controller
    EXPECT_EQ(tool.calls().size(), calls);
}

TEST_F(Launch, FirstLaunchWelcomesOpensTheWindowAndOffersStartAtLogin)
{
    for (const int answer : {Alert::DefaultButton, Alert::AlternateButton}) {
        SCOPED_TRACE(answer);
        // A launch clears FirstStart, so each answer needs a platform with fresh settings.
        TestPlatform fresh;
        bool firstStartClearedWhenAsked = false;
        fresh.alert.answerNext(Alert::DefaultButton); // the welcome
        // The callback belongs to the second alert. FirstStart must be false by then, so that a
        // program ended at this question does not greet the user again.
        fresh.alert.answerNext(answer, 0ms, [&] {
            firstStartClearedWhenAsked = !fresh.defaults->boolForKey(PreferenceKey::FirstStart);
        });
        HWAppDelegate first(fresh.platform());
        first.loadMainInterface();
        first.applicationDidFinishLaunching();

        ASSERT_EQ(fresh.alert.shown.size(), 2u);
        EXPECT_EQ(fresh.alert.shown[0].message, "Welcome to Brindlewick!");
        EXPECT_EQ(fresh.alert.shown[1].message, "Start at Login?");
        EXPECT_EQ(fresh.alert.shown[1].defaultButton, "Start at Login");
        EXPECT_EQ(fresh.alert.shown[1].alternateButton, "Do NOT start at Login");
        EXPECT_TRUE(fresh.alert.shown[1].informativeText.startsWith(
            "Brindlewick is not set up to start at every Login."));
        EXPECT_TRUE(firstStartClearedWhenAsked);
        EXPECT_TRUE(first.settingsWindow->widget() && first.settingsWindow->widget()->isVisible());
        // The default button is the one that agrees, so AutoStart ends true for the first answer
        // and false for the second.
        EXPECT_EQ(fresh.defaults->boolForKey(PreferenceKey::AutoStart),
                  answer == Alert::DefaultButton);
    }
}

TEST_F(Launch, FirstLaunchWithStartAtLoginOnAsksNothingMore)
{
    // With AutoStart already on there is nothing to ask after the welcome, so one queued answer is
    // enough.
    test.defaults->setBool(true, PreferenceKey::AutoStart);
    test.alert.answerNext(Alert::DefaultButton); // the welcome
    launch();
    ASSERT_EQ(test.alert.shown.size(), 1u);
    EXPECT_TRUE(controller->settingsWindow->widget() &&
                controller->settingsWindow->widget()->isVisible());
    EXPECT_TRUE(controller->statusMenu->startAtLoginItem().isChecked());
}

TEST_F(Launch, WhileTheStartAtLoginAlertIsOpenOnlyTheSchedulerTicks)
{
    test.alert.answerNext(Alert::DefaultButton);
    // The alert stays open for 125 virtual seconds. Two full minutes end in that time, so the
    // countdown goes 60, 59, 58, while the status is not queried at all.
    test.alert.answerNext(Alert::AlternateButton, 125s);
    launch();
    EXPECT_EQ(statusQueries(), 0);
    EXPECT_EQ(test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup), 58);
}

TEST_F(Launch, SettingsWindowIsBuiltWhenFirstOpenedAndFilledOnce)
{
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    test.defaults->setInteger(15, PreferenceKey::IdleTime);
    for (const bool openedDuringLaunch : {false, true}) {
        SCOPED_TRACE(openedDuringLaunch);
        // This local delegate hides the fixture's member of the same name and is destroyed before
        // the next pass begins.
        HWAppDelegate controller(test.platform());
        controller.loadMainInterface();
        if (openedDuringLaunch) // from the menu while a launch dialog is still up
            controller.settingsWindow->showWindow();
        else
            EXPECT_EQ(controller.settingsWindow->widget(), nullptr);
        controller.applicationDidFinishLaunching();
        EXPECT_EQ(controller.settingsWindow->widget() != nullptr, openedDuringLaunch);

        // In the second pass the window is shown for the second time. Filling the box again by
        // appending would leave 32 entries instead of 16.
        controller.settingsWindow->showWindow();
        ASSERT_TRUE(controller.settingsWindow->widget() &&
                    controller.settingsWindow->widget()->isVisible());
        ASSERT_TRUE(settingsControl<QComboBox>(*controller.settingsWindow, "SettingsIdleTime"));
        EXPECT_EQ(
            settingsControl<QComboBox>(*controller.settingsWindow, "SettingsIdleTime")->count(),
            16);
        EXPECT_EQ(settingsControl<QComboBox>(*controller.settingsWindow, "SettingsIdleTime")
                      ->currentData()
                      .toLongLong(),
                  15);
        ASSERT_TRUE(settingsControl<QLabel>(*controller.settingsWindow, "AboutImage"));
        EXPECT_FALSE(
            settingsControl<QLabel>(*controller.settingsWindow, "AboutImage")->pixmap().isNull());
    }
}

TEST_F(Launch, MissingToolWithoutReminderFinishesStartUpQuietly)
{
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    test.defaults->setBool(false, PreferenceKey::ScriptRemind);
    // Has to be set before launch(), where platform() hands the path on.
    test.tmutilPath = test.directory.filePath("no-such-tmutil");
    launch();
    EXPECT_TRUE(test.alert.shown.empty());
    EXPECT_TRUE(test.log.contains("Finalize called"));
    EXPECT_EQ(test.runLoop.scheduledTimerCount(), 2);
    // Thirty seconds span three refresh periods, and none of them may reach the tool.
    test.runLoop.advance(30s);
    EXPECT_TRUE(tool.calls().isEmpty());
}

} // namespace
