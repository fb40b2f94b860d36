#include "tests/support/StatusMenuHarness.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// A started status menu that can be opened and closed like a user would.
class MenuRefresh : public testing::Test
{
protected:
    MenuRefresh() { menu.statusMenu.startRefreshing(); }

    QMenu &statusMenu() { return menu.statusMenu.menu(); }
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
    EXPECT_EQ(menu.refreshes, 0);
    runLoop().advanceSeconds(0.1);
    EXPECT_EQ(menu.refreshes, 1);
    runLoop().advanceSeconds(40);
    EXPECT_EQ(menu.refreshes, 5);
    // No two-second refresh while closed.
    EXPECT_EQ(commonTimers(), 0);
}

// Opening refreshes at once, and through the overdue two-second timer; while open it
// refreshes every 2 s and holds the ten-second refresh until it closes.
TEST_F(MenuRefresh, OpenMenuRefreshesAtOnceAndEveryTwoSeconds)
{
    runLoop().advanceSeconds(10.5);
    ASSERT_EQ(menu.refreshes, 1);

    open();
    EXPECT_TRUE(runLoop().isTracking());
    EXPECT_EQ(menu.refreshes, 2);
    runLoop().runPending();
    EXPECT_EQ(menu.refreshes, 3);
    runLoop().advanceSeconds(14.5); // to 25 s: 12, 14, ... 24; the 20 s refresh is held
    EXPECT_EQ(menu.refreshes, 10);

    close();
    EXPECT_FALSE(runLoop().isTracking());
    runLoop().runPending(); // the held refresh, once
    EXPECT_EQ(menu.refreshes, 11);
    runLoop().advanceSeconds(15); // to 40 s: 30 and 40 only
    EXPECT_EQ(menu.refreshes, 13);
}

TEST_F(MenuRefresh, ManyOpeningsLeaveOneTimerWhileOpenAndNoneWhileClosed)
{
    for (int cycle = 0; cycle < 20; ++cycle) {
        open();
        EXPECT_EQ(commonTimers(), 1); // the two-second refresh
        close();
        EXPECT_EQ(commonTimers(), 0);
        EXPECT_FALSE(runLoop().isTracking());
        runLoop().advanceSeconds(0.1);
    }
    menu.refreshes = 0;
    open();
    runLoop().advanceSeconds(4);
    EXPECT_EQ(menu.refreshes, 3); // the opening, then 2 s and 4 s
    close();
}

// Qt menus validate nothing: opening turns the commands on and the lines stay off.
TEST_F(MenuRefresh, OpeningTurnsTheCommandsOn)
{
    QAction *preferences = item("Preferences...");
    ASSERT_TRUE(preferences);
    preferences->setEnabled(false);
    open();
    EXPECT_TRUE(menu.command().isEnabled());
    EXPECT_TRUE(preferences->isEnabled());
    EXPECT_TRUE(menu.statusMenu.startAtLoginItem().isEnabled());
    EXPECT_TRUE(menu.statusMenu.startAtLoginItem().isCheckable());
    for (QAction *line : menu.lines())
        EXPECT_FALSE(line->isEnabled());
    EXPECT_EQ(menu.lines()[0]->text(), "No Backup running");
    close();
}

// Without a tool, and while a backup stops, there is nothing the command could do.
TEST_F(MenuRefresh, CommandIsOffWithoutTheToolAndWhileStopping)
{
    menu.reportNoTool();
    open();
    EXPECT_FALSE(menu.command().isEnabled());
    EXPECT_EQ(menu.lines()[0]->text(), "-");
    runLoop().advanceSeconds(4);
    EXPECT_FALSE(menu.command().isEnabled());
    close();

    menu.report(running("<key>Stopping</key><integer>1</integer>"));
    open();
    EXPECT_FALSE(menu.command().isEnabled());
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
    EXPECT_EQ(menu.statusMenu.trayItem().contextMenu(), &statusMenu());
}

// Each command only asks; the start/cancel command asks by what the menu shows, not by text.
TEST_F(MenuRefresh, EachCommandMakesItsRequest)
{
    const std::pair<QString, QString> commands[] = {
        {"Open Time Machine", "browse"},
        {"Preferences...", "preferences"},
        {"Start at Login", "startAtLogin"},
        {"Quit Brindlewick", "quit"},
    };
    for (const auto &[title, request] : commands) {
        QAction *command = item(title);
        ASSERT_TRUE(command) << title.toStdString();
        command->trigger();
        EXPECT_EQ(menu.takeRequests(), QStringList{request}) << title.toStdString();
    }
    menu.update(copying(10, 1000));
    menu.command().setText(QStringLiteral("Create Backup now")); // a text that lies
    menu.command().trigger();
    EXPECT_EQ(menu.takeRequests(), QStringList{"stop"});
    EXPECT_EQ(menu.test.application.terminations, 0);
}

// A menu opened during a launch dialog, before start-up made the timers.
TEST(MenuRefreshBeforeStartUp, OpeningMakesNoTimerAndStillShowsTheStatus)
{
    StatusMenuHarness menu;
    menu.test.defaults->setDate(QDateTime(QDate(2026, 6, 14), QTime(9, 30)),
                                PreferenceKey::LastBackup);
    menu.report(running(phase("Finishing")));

    for (int cycle = 0; cycle < 2; ++cycle) {
        menu.statusMenu.menu().popup(QPoint(0, 0));
        menu.test.runLoop.advanceSeconds(5);
        menu.statusMenu.menu().hide();
        EXPECT_FALSE(menu.test.runLoop.isTracking());
    }
    EXPECT_EQ(menu.test.runLoop.scheduledTimerCount(), 0);
    EXPECT_EQ(menu.refreshes, 2);
    EXPECT_EQ(menu.lines()[2]->text(), "Data Copied: " + ByteFormatter().stringFromByteCount(0));

    menu.update(idle);
    EXPECT_TRUE(menu.lines()[1]->text().startsWith("Last Backup initiated: "));
    EXPECT_NE(menu.lines()[1]->text(), "Last Backup initiated: -");
}

// The start/cancel command never changes meaning under the pointer: within a second of its
// text changing in the open menu a click does nothing; a change seen at opening holds nothing.
TEST_F(MenuRefresh, CommandKeepsItsMeaningForASecondAfterItChangesInTheOpenMenu)
{
    QAction &command = menu.command();
    menu.report(copying(10, 1000));
    open();
    ASSERT_EQ(command.text(), "Cancel currently running Backup");
    menu.update(idle); // the backup ends while the menu is open
    ASSERT_EQ(command.text(), "Create Backup now");
    menu.test.clock.advance(std::chrono::milliseconds(999));
    close(); // the click closes the menu before it reaches the command
    command.trigger();
    EXPECT_EQ(menu.takeRequests(), QStringList());
    menu.test.clock.advance(std::chrono::milliseconds(1));
    command.trigger();
    EXPECT_EQ(menu.takeRequests(), QStringList{"start"});

    // Changed while closed: the opened menu shows it whole, and a click acts at once.
    menu.update(copying(10, 1000));
    open();
    ASSERT_EQ(command.text(), "Cancel currently running Backup");
    close();
    command.trigger();
    EXPECT_EQ(menu.takeRequests(), QStringList{"stop"});
}

// The menu and its timers go with the component, even while it is open: nothing is left
// tracking, ticking or pointing at the tray item.
TEST(MenuRefreshLifetime, AnOpenMenuGoesWithoutLeavingTimersOrTracking)
{
    TestPlatform test;
    BackupHealth health(*test.defaults, test.clock, test.notifier, {});
    auto menu = std::make_unique<StatusMenu>(
        StatusMenu::Parts{test.clock, test.runLoop, *test.defaults, test.notifier}, health,
        StatusMenu::WaitingLine{}, false);
    int refreshes = 0;
    QObject::connect(menu.get(), &StatusMenu::refreshWanted, [&refreshes] { ++refreshes; });
    menu->showTrayItem();
    menu->startRefreshing();
    menu->menu().popup(QPoint(0, 0));
    ASSERT_TRUE(test.runLoop.isTracking());
    ASSERT_EQ(test.notifier.fallbackIcon, &menu->trayItem());

    menu.reset();
    EXPECT_FALSE(test.runLoop.isTracking());
    EXPECT_EQ(test.runLoop.scheduledTimerCount(), 0);
    EXPECT_EQ(test.notifier.fallbackIcon, nullptr);
    test.runLoop.advanceSeconds(30);
    EXPECT_EQ(refreshes, 1); // the opening's
}

} // namespace
