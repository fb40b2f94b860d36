#include "timemachine/ToolClient.h"
#include "tests/support/StatusMenuHarness.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// A started controller whose status menu can be opened and closed like a user would.
class MenuRefresh : public testing::Test
{
protected:
    MenuRefresh()
    {
        menu.report(idle);
        menu.controller.initFinalize();
        menu.tmutil.clearCalls();
    }

    QMenu &statusMenu() { return *menu.controller.statusMenu; }
    void open() { statusMenu().popup(QPoint(0, 0)); }
    void close() { statusMenu().hide(); }
    VirtualRunLoop &runLoop() { return menu.test.runLoop; }
    int commonTimers() { return runLoop().scheduledTimerCount(RunLoopMode::Common); }

    QAction *item(const QString &title)
    {
        for (QAction *action : statusMenu().actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    StatusMenuHarness menu;
};

TEST_F(MenuRefresh, ClosedMenuRefreshesEveryTenSeconds)
{
    runLoop().advanceSeconds(9.9);
    EXPECT_EQ(menu.statusQueries(), 0);
    runLoop().advanceSeconds(0.1);
    EXPECT_EQ(menu.statusQueries(), 1);
    runLoop().advanceSeconds(40);
    EXPECT_EQ(menu.statusQueries(), 5);
    // Only the scheduler runs in the common modes: no two-second refresh.
    EXPECT_EQ(commonTimers(), 1);
}

// Opening refreshes at once, through validation and through the overdue two-second timer;
// while open it refreshes every 2 s and holds the ten-second refresh until it closes.
TEST_F(MenuRefresh, OpenMenuRefreshesAtOnceAndEveryTwoSeconds)
{
    runLoop().advanceSeconds(10.5);
    ASSERT_EQ(menu.statusQueries(), 1);

    open();
    EXPECT_TRUE(runLoop().isTracking());
    EXPECT_EQ(menu.statusQueries(), 2);
    runLoop().runPending();
    EXPECT_EQ(menu.statusQueries(), 3);
    runLoop().advanceSeconds(14.5); // to 25 s: 12, 14, ... 24; the 20 s refresh is held
    EXPECT_EQ(menu.statusQueries(), 10);

    close();
    EXPECT_FALSE(runLoop().isTracking());
    runLoop().runPending(); // the held refresh, once
    EXPECT_EQ(menu.statusQueries(), 11);
    runLoop().advanceSeconds(15); // to 40 s: 30 and 40 only
    EXPECT_EQ(menu.statusQueries(), 13);
}

TEST_F(MenuRefresh, ManyOpeningsLeaveOneTimerWhileOpenAndNoneWhileClosed)
{
    for (int cycle = 0; cycle < 20; ++cycle) {
        open();
        EXPECT_EQ(commonTimers(), 2); // the scheduler and the two-second refresh
        close();
        EXPECT_EQ(commonTimers(), 1);
        EXPECT_FALSE(runLoop().isTracking());
        runLoop().advanceSeconds(0.1);
    }
    menu.tmutil.clearCalls();
    open();
    runLoop().advanceSeconds(4);
    EXPECT_EQ(menu.statusQueries(), 3); // the opening, then 2 s and 4 s
    close();
}

TEST_F(MenuRefresh, OpeningValidatesOnlyTheControllersCommands)
{
    QAction *preferences = item("Preferences...");
    ASSERT_TRUE(preferences);
    preferences->setEnabled(false);
    open();
    EXPECT_TRUE(menu.controller.RunTimeMachineItem->isEnabled());
    EXPECT_TRUE(preferences->isEnabled());
    EXPECT_TRUE(menu.controller.MenuStartAtLogin->isEnabled());
    EXPECT_TRUE(menu.controller.MenuStartAtLogin->isCheckable());
    for (QAction *line : menu.lines())
        EXPECT_FALSE(line->isEnabled());
    EXPECT_EQ(menu.controller.StatusLine2->text(), "No Backup running");
    close();

    menu.tmutil.clearCalls();
    EXPECT_TRUE(menu.controller.validateMenuItem(preferences));
    EXPECT_EQ(menu.statusQueries(), 0);
}

// The update sets the command on, but without a tool the menu's answer turns it off.
TEST_F(MenuRefresh, CommandIsDisabledWithoutTheTool)
{
    menu.controller.toolClient->setToolFound(false);
    open();
    EXPECT_FALSE(menu.controller.RunTimeMachineItem->isEnabled());
    EXPECT_EQ(menu.controller.StatusLine2->text(), "-");
    runLoop().advanceSeconds(4);
    EXPECT_FALSE(menu.controller.RunTimeMachineItem->isEnabled());
    close();
    EXPECT_EQ(menu.statusQueries(), 0);

    menu.controller.toolClient->setToolFound(true);
    menu.report(running("<key>Stopping</key><integer>1</integer>"));
    open();
    EXPECT_FALSE(menu.controller.RunTimeMachineItem->isEnabled());
    close();
}

TEST_F(MenuRefresh, StatusItemShowsTheAlternateImageWhileOpen)
{
    EXPECT_TRUE(menu.showsImage("TMRotatingArrow"));
    menu.report(running(phase("Starting")));
    open();
    EXPECT_TRUE(menu.showsImage("TMBackingUpAlternate"));
    menu.report(idle);
    runLoop().advanceSeconds(2);
    EXPECT_TRUE(menu.showsImage("TMRotatingArrowAlternate"));
    close();
    EXPECT_TRUE(menu.showsImage("TMRotatingArrow"));
    EXPECT_EQ(menu.controller.statusItem->contextMenu(), menu.controller.statusMenu.get());
}

TEST_F(MenuRefresh, QuitEndsTheApplication)
{
    item("Quit Brindlewick")->trigger();
    EXPECT_EQ(menu.test.application.terminations, 1);
}

// A menu opened during a launch dialog, before start-up made the timers and formatters.
TEST(MenuRefreshBeforeStartUp, OpeningMakesNoTimerAndStillShowsTheStatus)
{
    TestPlatform test;
    FakeTmutil tmutil;
    test.defaults->setDate(QDateTime(QDate(2026, 6, 14), QTime(9, 30)), PreferenceKey::LastBackup);
    tmutil.setStatus(propertyListDocument(running(phase("Finishing"))));
    HWAppDelegate controller(test.platform());
    controller.toolClient->setToolFound(true);
    controller.loadStatusMenu();
    controller.awakeFromNib();

    for (int cycle = 0; cycle < 2; ++cycle) {
        controller.statusMenu->popup(QPoint(0, 0));
        test.runLoop.advanceSeconds(5);
        controller.statusMenu->hide();
        EXPECT_FALSE(test.runLoop.isTracking());
    }
    EXPECT_FALSE(controller.menuRefreshTimer);
    EXPECT_EQ(test.runLoop.scheduledTimerCount(), 0);
    EXPECT_EQ(tmutil.calls().count("status -X"), 2);
    EXPECT_EQ(controller.StatusLine4->text(),
              "Data Copied: " + ByteFormatter().stringFromByteCount(0));

    tmutil.setStatus(propertyListDocument(idle));
    controller.updateMenuStatus();
    EXPECT_TRUE(controller.StatusLine3->text().startsWith("Last Backup initiated: "));
    EXPECT_NE(controller.StatusLine3->text(), "Last Backup initiated: -");
}

} // namespace

namespace {

// The start/cancel command never changes meaning under the pointer: within a second of its
// text changing in the open menu a click does nothing; a change seen at opening holds nothing.
TEST_F(MenuRefresh, CommandKeepsItsMeaningForASecondAfterItChangesInTheOpenMenu)
{
    menu.tmutil.setAnswer({"startbackup"}, "Backup started\n");
    menu.tmutil.setAnswer({"stopbackup"}, {});
    QAction *command = menu.controller.RunTimeMachineItem;
    const auto clicks = [&](const QString &call) {
        menu.tmutil.clearCalls();
        command->trigger();
        return menu.tmutil.calls().count(call);
    };

    menu.report(copying(10, 1000));
    open();
    ASSERT_EQ(command->text(), "Cancel currently running Backup");
    menu.report(idle); // the backup ends while the menu is open
    menu.controller.updateStatus();
    ASSERT_EQ(command->text(), "Create Backup now");
    menu.test.clock.advance(std::chrono::milliseconds(999));
    close(); // the click closes the menu before it reaches the command
    EXPECT_EQ(clicks("startbackup"), 0);
    menu.test.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(clicks("startbackup"), 1);

    // Changed while closed: the opened menu shows it whole, and a click acts at once.
    menu.report(copying(10, 1000));
    menu.controller.updateStatus();
    open();
    ASSERT_EQ(command->text(), "Cancel currently running Backup");
    close();
    EXPECT_EQ(clicks("stopbackup"), 1);
}

} // namespace
