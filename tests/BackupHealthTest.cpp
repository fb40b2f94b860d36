// Failures, unreadable files and overdue backups, seen through the real status menu and the
// real notifier, which talks to a fake notification service on a private session bus.
#include "timemachine/ToolClient.h"
#include "scheduler/BackupCommands.h"
#include "health/BackupHealth.h"
#include "app/HWAppDelegate.h"
#include "settings/SettingsWindow.h"
#include "platform/SystemNotifier.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsWindow.h"
#include "statusmenu/StatusImages.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/NotificationServiceEnvironment.h"
#include "tests/support/SettingsControls.h"
#include "tests/support/TestPlatform.h"

#include <QApplication>
#include <QTabWidget>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Null until the environment below has been set up, which happens before the first test runs. The
// tests share this one service, so SetUp clears it.
NotificationService *service = nullptr;
// The test framework takes ownership of the environment. Registering it in an initialiser gets it
// in place before the tests are run.
const auto *const environment =
    testing::AddGlobalTestEnvironment(new NotificationServiceEnvironment(service));

QByteArray escaped(const QString &text)
{
    // The HTML escapes for <, >, & and the double quote are valid in XML too, so a message with
    // quotes around a name stays readable in the property list.
    return text.toHtmlEscaped().toUtf8();
}

class BackupHealthTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so the tests below need not ask
        // whether the service is there.
        if (!service->failure().isEmpty())
            GTEST_SKIP() << service->failure().toStdString();
        service->clear();
        // The preferences go in before the program is built, so it starts up with a backup one
        // hour old and not as a first start.
        test.defaults->setBool(false, PreferenceKey::FirstStart);
        test.defaults->setDate(test.clock.now().addSecs(-3600), PreferenceKey::LastBackup);
        start();
        // The destination's ID must match the one that result() writes. A failure about a
        // destination that is not configured is dropped, and the tests would then see no warning.
        tool.setDestinations(propertyListDocument(
            "<key>Destinations</key><array><dict><key>ID</key><string>D</string></dict></array>"));
        tool.setAnswer({"startbackup"}, "Backup started\n");
    }

    // An idle status document whose "LastResult" has the given body.
    void reportResult(const QByteArray &body)
    {
        tool.setStatus(propertyListDocument("<key>Running</key><integer>0</integer>"
                                            "<key>LastResult</key><dict>" +
                                            body + "</dict>"));
    }

    QByteArray dateKey(const char *key, const QDateTime &date) const
    {
        // The date is turned to UTC first, so the text ends in "Z" as a property list's date does
        // and means the same moment in any time zone.
        return QByteArray("<key>") + key + "</key><date>" +
               date.toUTC().toString(Qt::ISODate).toUtf8() + "</date>";
    }

    // A record that ended an hour ago (or at `ended`) with the exit status and message.
    QByteArray result(int exitStatus, const QString &message, QDateTime ended = {}) const
    {
        if (!ended.isValid())
            ended = test.clock.now().addSecs(-3600);
        // Gives the keys without a dict around them, so a caller can append further ones, such as
        // UnreadableFiles or Reason, to the same record.
        return dateKey("Date", ended) + "<key>ExitStatus</key><integer>" +
               QByteArray::number(exitStatus) + "</integer><key>Message</key><string>" +
               escaped(message) + "</string><key>DestinationID</key><string>D</string>";
    }

    // The program with its settings window, status menu and formatters, as start-up leaves it.
    void start(bool standIn = false)
    {
        const Platform base = test.platform();
        // The test platform again with the real notifier in place of its own. The values go by
        // position, so a new field in Platform needs its value at the same place here.
        Platform platform{base.clock,        base.runLoop,     base.defaults,    base.alert,
                          base.unixTask,     base.idleSource,  base.loginItems,  base.workspace,
                          base.log,          base.application, base.powerSource, base.networkState,
                          base.sleepMonitor, base.diskMonitor, notifier,         base.instanceGuard,
                          base.tmutilPath};
        platform.toolIsStandIn = standIn;
        controller = std::make_unique<HWAppDelegate>(platform);
        // The tool has to count as found before the program wakes up and refreshes, or its status
        // would not be asked for.
        controller->toolClient->setToolFound(true);
        controller->settingsWindow->ensureBuilt();
        controller->loadMainInterface();
        controller->awakeFromNib();
    }

    // As after a restart of the program: nothing seen in memory; the store keeps what was told.
    void freshHealth()
    {
        // The old controller goes first. The assignment in start() builds the new one before it
        // drops the old, and two would then work on the same store and notifier.
        controller.reset();
        start();
    }

    // Most tests refresh several times in a row, to show that the same record is not told again.
    void refresh(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            controller->updateStatus();
    }

    QAction *healthLine() const { return &controller->statusMenu->healthLineItem(); }
    // A hidden line reads as empty whatever text it still holds, so the tests compare one string
    // for both.
    QString shownLine() const { return healthLine()->isVisible() ? healthLine()->text() : ""; }

    bool showsImage(const QString &name) const
    {
        // Icons cannot be compared directly, so both are drawn at the same size and their pixels
        // compared.
        const auto rendered = [](const QIcon &icon) { return icon.pixmap(22, 22).toImage(); };
        return rendered(controller->statusMenu->trayItem().icon()) ==
               rendered(statusImageNamed(name));
    }

    QStringList titles()
    {
        // Notifications travel over the session bus, so they must be given time to arrive before
        // the list is read. Where a test expects none, reading at once would prove nothing.
        NotificationService::settle();
        QStringList found;
        for (const auto &n : service->notifications())
            found.append(n.title + ": " + n.body);
        return found;
    }

    TestPlatform test;
    SystemNotifier notifier{test.log};
    FakeTmutil tool;
    // Declared last and so destroyed first, while the platform, the notifier and the tool that the
    // controller uses still exist.
    std::unique_ptr<HWAppDelegate> controller;
};

// The test clock stands at 10:00 and a record ends an hour earlier unless told otherwise. The
// space before AM is the narrow no-break one, so a plain space would not match.
const QString today = QStringLiteral("Today, 9:00\u202fAM");

TEST_F(BackupHealthTest, EachKindOfEndingShowsItsImageLineAndOneNotificationAtMost)
{
    struct Case
    {
        QByteArray record;
        QString image, line;
        QStringList notifications;
    };
    // The quotes around the name also show that a message comes through the escaping unchanged.
    const QString wrong = "The repository password for \"main\" is wrong.";
    // Exit status 1 is a failure and changes the tray image. Status 3 is a finished backup with
    // unreadable files: it gets a line and a notification but keeps the usual image. Statuses 130,
    // a stop, and 0 show nothing.
    const QList<Case> cases = {
        {result(1, wrong),
         "TMWarning",
         "Last backup failed: " + wrong + " (" + today + ")",
         {"Backup failed: " + wrong}},
        {result(3, "Saved.") + "<key>UnreadableFiles</key><integer>4</integer>",
         "TMRotatingArrow",
         "Last backup finished with unreadable files",
         {"Backup finished with unreadable files: 4 files could not be read."}},
        // Another ending than the row before: what was told is remembered across restarts.
        {result(3, "Saved.", test.clock.now().addSecs(-1800)),
         "TMRotatingArrow",
         "Last backup finished with unreadable files",
         {"Backup finished with unreadable files: Some files could not be read."}},
        {result(130, "Stopped."), "TMRotatingArrow", "", {}},
        {result(0, "Saved."), "TMRotatingArrow", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        service->clear();
        // A restart before each row clears what was seen in memory, so no line is left over from
        // the row before. The store stays, and with it what was already told.
        freshHealth();
        reportResult(c.record);
        // Six refreshes of one record, yet one notification at most.
        refresh(6);
        EXPECT_TRUE(showsImage(c.image));
        EXPECT_EQ(shownLine(), c.line);
        EXPECT_EQ(titles(), c.notifications);
    }
}

TEST_F(BackupHealthTest, ANewFailureIsToldOnceAndAGoodBackupClearsIt)
{
    const QDateTime start = test.clock.now();
    reportResult(result(1, "Disk unplugged.", start.addSecs(-600)));
    refresh(3);
    EXPECT_EQ(service->notifications(1).size(), 1);

    // The scheduled backup fails again for the same cause: nothing new to tell.
    test.clock.advance(1h);
    // The end date is new and the message is the same. The failure is therefore known again by its
    // cause and not by its date.
    reportResult(result(1, "Disk unplugged.", test.clock.now().addSecs(-60)));
    refresh(3);
    // Stopped by the user: the failure stands.
    test.clock.advance(1h);
    reportResult(result(130, "Stopped.", test.clock.now().addSecs(-60)));
    refresh(3);
    // A stopped backup is no good backup, so the warning of the failure before it stays.
    EXPECT_TRUE(showsImage("TMWarning"));
    setStatusItemHighlighted(controller->statusMenu->trayItem(), true); // the menu is open
    EXPECT_TRUE(showsImage("TMWarningAlternate"));
    setStatusItemHighlighted(controller->statusMenu->trayItem(), false);
    EXPECT_TRUE(shownLine().startsWith("Last backup failed: Disk unplugged."));
    EXPECT_EQ(titles(), QStringList{"Backup failed: Disk unplugged."});

    test.clock.advance(1h);
    // A good backup clears the warning and also the memory of what was told, which the next
    // failure relies on.
    reportResult(result(0, "Saved.", test.clock.now().addSecs(-60)));
    refresh(3);
    EXPECT_TRUE(showsImage("TMRotatingArrow"));
    EXPECT_EQ(shownLine(), "");

    test.clock.advance(1h);
    reportResult(result(1, "Disk unplugged.", test.clock.now().addSecs(-60)));
    refresh();
    // The same words for the second time: the good backup between the two makes this a new
    // failure.
    EXPECT_EQ(titles(),
              QStringList({"Backup failed: Disk unplugged.", "Backup failed: Disk unplugged."}));
}

TEST_F(BackupHealthTest, AFailedStartRequestIsAFailureUntilAStartGoesThrough)
{
    // The last record is a good one, so the warnings below can come only from the start requests.
    reportResult(result(0, "Saved."));
    struct Case
    {
        QByteArray output;
        int exitStatus;
        QString message;
    };
    // Only the first line of the tool's output becomes the message. With no output at all, a
    // sentence made from the exit status takes its place.
    const QList<Case> cases = {
        {"No backup destination is configured.\nSet one with: tmutil setdestination\n", 1,
         "No backup destination is configured."},
        {"", 2, "The backup tool ended with exit status 2."},
    };
    for (const Case &c : cases) {
        service->clear();
        tool.setAnswer({"startbackup"}, c.output, c.exitStatus);
        controller->backupCommands->startBackup();
        controller->backupCommands->startBackup(); // the next scheduled try fails the same way
        refresh(3);
        EXPECT_TRUE(showsImage("TMWarning"));
        EXPECT_TRUE(shownLine().startsWith("Last backup failed: " + c.message))
            << shownLine().toStdString();
        // Two failed tries with the same message give a single notification.
        EXPECT_EQ(titles(), QStringList{"Backup failed: " + c.message});

        tool.setAnswer({"startbackup"}, "Backup started\n");
        controller->backupCommands->startBackup();
        // The test asks for no refresh here. The start that went through clears the warning by
        // itself, although the last record has not changed.
        EXPECT_TRUE(showsImage("TMRotatingArrow"));
        EXPECT_EQ(shownLine(), "");
    }

    // A tool that cannot be run at all, and one that is missing when a backup is due.
    service->clear();
    // The path does not exist while the tool counts as found, so the request is tried and cannot
    // be run. Further down the tool counts as missing, which is another failure with its own
    // words.
    controller->toolClient->setToolPath("/nonexistent/tmutil");
    controller->toolClient->setToolFound(true);
    controller->backupCommands->startBackup();
    controller->toolClient->setToolFound(false);
    // The user skips the backup in the alert. The answer must be laid in before the start that
    // shows it.
    test.alert.answerNext(Alert::AlternateButton);
    controller->backupCommands->startBackup();
    EXPECT_TRUE(showsImage("TMWarning"));
    // The two messages differ, so both are told, in the order in which they happened.
    EXPECT_EQ(titles(),
              QStringList({"Backup failed: The backup tool /nonexistent/tmutil could not be run.",
                           "Backup failed: A backup was due, but the backup tool "
                           "/nonexistent/tmutil is missing."}));
}

TEST_F(BackupHealthTest, OverdueReminderComesAtTheThresholdAndAtMostOnceADay)
{
    // The days are counted from the end of this good backup, and the threshold is 10 days.
    const QDateTime good = test.clock.now();
    reportResult(result(0, "Saved.", good));
    // One minute short of 10 days: no line and no notification yet.
    test.clock.setNow(good.addDays(10).addSecs(-60));
    refresh(3);
    EXPECT_EQ(shownLine(), "");
    EXPECT_EQ(titles(), QStringList{});

    // At exactly 10 days the reminder is due, so the threshold itself counts as overdue.
    test.clock.setNow(good.addDays(10));
    refresh(3);
    EXPECT_EQ(shownLine(), "No backup for 10 days");
    EXPECT_EQ(titles(), QStringList{"Backup overdue: No backup for 10 days."});
    // 10 days and 23 hours after the good backup, but only 23 hours after the reminder, so no
    // second one comes.
    test.clock.advance(23h);
    refresh(3);
    EXPECT_EQ(titles().size(), 1);
    // Now 24 hours have passed since the first reminder, which is enough for the next, and the
    // line counts 11 days.
    test.clock.advance(1h);
    // The last of twelve refreshes at four moments. The first two lie a minute apart and share one
    // answer about the destinations, so three queries are enough.
    refresh(3);
    EXPECT_EQ(shownLine(), "No backup for 11 days");
    EXPECT_EQ(titles().size(), 2);
    // Whether a destination is configured is asked once an hour, not at every refresh.
    EXPECT_LE(tool.calls().count("destinationinfo -X"), 3);

    // Off, without a schedule or without a destination: no reminder.
    struct Case
    {
        QString key;
        qint64 value;
    };
    for (const Case &c :
         {Case{PreferenceKey::OverdueDays, 0}, Case{PreferenceKey::BackupTimeInterval, -1}}) {
        // The clock still stands at 11 days, where the line would show with the usual preferences.
        // The empty line is what proves the reminder off, as the last one was given moments ago.
        freshHealth();
        const qint64 before = test.defaults->integerForKey(c.key);
        test.defaults->setInteger(c.value, c.key);
        service->clear();
        refresh();
        EXPECT_EQ(shownLine(), "") << c.key.toStdString();
        EXPECT_EQ(titles(), QStringList{});
        // Puts the preference back, so the next row changes one thing only.
        test.defaults->setInteger(before, c.key);
    }
    // A new start, because the answer about the destinations is kept for an hour and the old one
    // would still name a destination.
    freshHealth();
    tool.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
    refresh();
    EXPECT_EQ(shownLine(), "");
    EXPECT_EQ(titles(), QStringList{});
}

// What was told is remembered across a restart; a failure about a destination that is no
// longer configured is no failure any more.
TEST_F(BackupHealthTest, ARestartTellsNothingTwiceAndForgetsRemovedDestinations)
{
    reportResult(result(1, "Disk unplugged."));
    refresh();
    ASSERT_EQ(titles(), QStringList{"Backup failed: Disk unplugged."});

    freshHealth();
    // The line comes back from the tool's record, while the notification, remembered in the store,
    // does not.
    refresh(2);
    EXPECT_TRUE(shownLine().startsWith("Last backup failed: Disk unplugged."));
    // The service was not cleared, so this is still the one notification from before the restart.
    EXPECT_EQ(titles(), QStringList{"Backup failed: Disk unplugged."});

    // Only E is configured now, while the record still names D, so its failure no longer counts.
    tool.setDestinations(propertyListDocument(
        "<key>Destinations</key><array><dict><key>ID</key><string>E</string></dict></array>"));
    freshHealth();
    refresh();
    EXPECT_EQ(shownLine(), "");
    EXPECT_TRUE(showsImage("TMRotatingArrow"));
    EXPECT_EQ(titles().size(), 1);
}

TEST_F(BackupHealthTest, ClickingTheNotificationOpensTheInfoPane)
{
    reportResult(result(1, "Server gone."));
    refresh();
    const QList<NotificationService::Notification> shown = service->notifications(1);
    ASSERT_EQ(shown.size(), 1);
    auto *tabs = controller->settingsWindow->widget()->findChild<QTabWidget *>();
    ASSERT_TRUE(tabs);
    // The window starts on another tab, so the change to the Info pane below is the click's doing.
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The service's signals reach other programs' listeners too, so the notifier must ignore an id
    // that it did not get for one of its own notifications.
    service->click(shown.first().id + 1000); // someone else's notification
    EXPECT_FALSE(controller->settingsWindow->widget()->isVisible());
    service->click(shown.first().id);
    EXPECT_TRUE(controller->settingsWindow->widget()->isVisible());
    EXPECT_EQ(tabs->currentWidget()->objectName(), "infoTab");
}

// Where the tool is the stand-in, a notification's button opens its fix over the Info pane.
TEST_F(BackupHealthTest, TheNotificationsButtonLeadsToTheDialogThatFixesIt)
{
    // Looks the dialogs up by class name among the top-level windows and counts the visible ones,
    // so one that was built but is hidden does not count.
    const auto visibleDialogs = [](const char *className) {
        int found = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            found += widget->inherits(className) && widget->isVisible();
        return found;
    };
    struct Case
    {
        QByteArray reason;
        QString action;
        const char *dialog;
    };
    const Case cases[] = {{"NoDestination", "choose-destination", "DestinationDialog"},
                          {"WrongPassword", "enter-password", "PasswordEntryDialog"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        service->clear();
        controller.reset();
        start(true);
        // An hour later in each row, so the second row's record is newer than the first one's.
        test.clock.advance(1h);
        // The Reason key decides which button is offered; the message is the same in both rows and
        // plays no part.
        reportResult(result(1, "The tool's own words.", test.clock.now().addSecs(-60)) +
                     "<key>Reason</key><string>" + c.reason + "</string>");
        refresh();
        const QList<NotificationService::Notification> shown = service->notifications(1);
        ASSERT_EQ(shown.size(), 1);
        ASSERT_TRUE(shown[0].actions.contains(c.action));
        // No such dialog may be open beforehand, or the count of one below would not show that the
        // button opened it.
        EXPECT_EQ(visibleDialogs(c.dialog), 0);
        service->invoke(shown[0].id, c.action);
        // The dialog may need the event loop before it shows, so the test waits for it instead of
        // looking once.
        EXPECT_TRUE(waitUntil([&] { return visibleDialogs(c.dialog) == 1; }));
        auto *tabs = controller->settingsWindow->widget()->findChild<QTabWidget *>();
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->currentWidget()->objectName(), "infoTab");
    }
    controller.reset();
}

TEST_F(BackupHealthTest, LongMessagesAreElidedInTheMenuAndWholeInTheTooltip)
{
    // 13 characters before the row of x make 513 in all, more than either the menu line or the
    // tooltip may hold.
    const QString message = "restic said: " + QString(500, u'x');
    reportResult(result(1, message));
    refresh();
    QTextDocument shownTip; // the tooltip is escaped rich text
    shownTip.setHtml(healthLine()->toolTip());
    const QString tooltip = shownTip.toPlainText();
    EXPECT_LT(healthLine()->text().size(), 120);
    // The cut falls within the message: the ellipsis stands before the date, which stays whole at
    // the end of the line.
    EXPECT_TRUE(healthLine()->text().endsWith("(" + today + ")"));
    EXPECT_TRUE(healthLine()->text().contains(QChar(0x2026)));
    // The record's message is cut before it reaches the menu: bounded, whole in the tooltip.
    EXPECT_TRUE(tooltip.startsWith("Last backup failed: restic said: xxx"));
    EXPECT_LT(tooltip.size(), 400);
    // Both are shortened, the menu line more: under 120 characters against a tooltip of under 400.
    EXPECT_GT(tooltip.size(), healthLine()->text().size());
}

} // namespace

namespace {

class CheckAndRoomHealth : public BackupHealthTest
{
protected:
    // An idle status after a good backup an hour ago, with the given further keys.
    void reportGoodBackupWith(const QByteArray &lastResultExtra, const QByteArray &topLevel = {})
    {
        // The first argument lands inside LastResult and the second beside it. Made room belongs
        // to the backup's record, while a check has a record of its own, so the two must not be
        // swapped.
        tool.setStatus(propertyListDocument("<key>Running</key><integer>0</integer>"
                                            "<key>LastResult</key><dict>" +
                                            result(0, "Saved.") + lastResultExtra + "</dict>" +
                                            topLevel));
    }
    QByteArray verification(int exitStatus, const QString &message, const QDateTime &date) const
    {
        // Has its own date, exit status and destination, so a failed check can stand next to a
        // good backup. The destination is again the D configured in SetUp.
        return "<key>LastVerification</key><dict>" + dateKey("Date", date) +
               "<key>ExitStatus</key><integer>" + QByteArray::number(exitStatus) +
               "</integer><key>Message</key><string>" + escaped(message) +
               "</string><key>DestinationID</key><string>D</string></dict>";
    }
    QByteArray madeRoom(const QDate &first, const QDate &last, int count) const
    {
        // Noon keeps the calendar day when the date is written in UTC. Midnight of March 3 at
        // UTC+2 would be written as 22:00 on March 2, but noon becomes 10:00 on March 3.
        return "<key>DeletedToMakeRoom</key><dict>" +
               dateKey("FirstDate", QDateTime(first, QTime(12, 0))) +
               dateKey("LastDate", QDateTime(last, QTime(12, 0))) + "<key>Count</key><integer>" +
               QByteArray::number(count) + "</integer></dict>";
    }
};

} // namespace

// A check that found damage is shown like a failed backup, told once (also across a restart),
// and a later clean check clears it.
TEST_F(CheckAndRoomHealth, AFailedCheckShowsLikeAFailedBackupUntilACleanCheck)
{
    const QString damage = "restic check found damaged data in part 2 of the backups on \"Disk\".";
    const QString shown = "Some backed-up data could not be read back: " + damage;
    // The check ended 30 minutes before the clock's 10:00, which gives the 9:30 expected in the
    // tooltip. The backup an hour ago was good, so the warning comes from the check alone.
    reportGoodBackupWith({}, verification(1, damage, test.clock.now().addSecs(-1800)));
    refresh(3);
    EXPECT_TRUE(showsImage("TMWarning"));
    // Only the start is compared, as the menu line may be shortened; the tooltip below has the
    // whole text.
    EXPECT_TRUE(shownLine().startsWith("Some backed-up data could not be read back: "));
    QTextDocument shownTip; // the tooltip as Qt draws it: escaped text, wrapped
    shownTip.setHtml(healthLine()->toolTip());
    // Drawn text has plain spaces where the date has its narrow no-break one.
    EXPECT_EQ(shownTip.toPlainText().replace(QChar(0x202F), u' '),
              QString(shown + " (Today, 9:30\u202fAM)").replace(QChar(0x202F), u' '));
    EXPECT_EQ(titles(), QStringList{"Backup check failed: " + shown});

    // The next check finds the same damage; a restart: nothing new to tell.
    test.clock.advance(24h);
    // A newer check with the same words. As with a failed backup, the damage is known again by its
    // message and not by its date.
    reportGoodBackupWith({}, verification(1, damage, test.clock.now().addSecs(-60)));
    freshHealth();
    refresh(2);
    EXPECT_TRUE(showsImage("TMWarning"));
    EXPECT_EQ(titles().size(), 1);

    test.clock.advance(24h);
    // Exit status 0 is a clean check, and it clears the warning although it read another part of
    // the data.
    reportGoodBackupWith({}, verification(0, "Verified part 3 of 4.", test.clock.now()));
    refresh();
    EXPECT_TRUE(showsImage("TMRotatingArrow"));
    EXPECT_EQ(shownLine(), "");
    // The warning goes without a word: a clean check sends no notification.
    EXPECT_EQ(titles().size(), 1);
}

// Each making of room is told once, in the user's locale, with the year only where it is not
// this year; a restart does not tell it again.
TEST_F(CheckAndRoomHealth, MakingRoomIsToldOnce)
{
    // The clock stands at 2026-06-15.
    reportGoodBackupWith(madeRoom(QDate(2026, 3, 3), QDate(2026, 4, 2), 5));
    // Three refreshes before the restart and two after it see the same record, which may give one
    // notification in all.
    refresh(3);
    freshHealth();
    refresh(2);
    EXPECT_EQ(titles(),
              QStringList{"Old backups deleted: Backups from March 3 to April 2 were deleted to "
                          "make room"});
    // Deleting old backups is told but is no failure, so the usual image stays.
    EXPECT_TRUE(showsImage("TMRotatingArrow"));

    // The clock moves on so that the next record has a new end date, as a later backup would.
    test.clock.advance(2h);
    tool.setStatus(
        propertyListDocument("<key>Running</key><integer>0</integer><key>LastResult</key><dict>" +
                             result(0, "Saved.", test.clock.now().addSecs(-60)) +
                             madeRoom(QDate(2025, 12, 20), QDate(2026, 1, 4), 3) + "</dict>"));
    // Refreshed before the next record replaces this one, or its deletion would never be seen.
    refresh();
    test.clock.advance(1h);
    tool.setStatus(
        propertyListDocument("<key>Running</key><integer>0</integer><key>LastResult</key><dict>" +
                             result(0, "Saved.", test.clock.now().addSecs(-60)) +
                             madeRoom(QDate(2026, 5, 1), QDate(2026, 5, 1), 1) + "</dict>"));
    refresh();
    // The first notification was checked above. A range that begins last year gives the year at
    // both ends, even for January 2026, which is this year. The same first and last day with a
    // count of 1 gives the sentence for a single backup.
    EXPECT_EQ(titles().mid(1),
              QStringList({"Old backups deleted: Backups from December 20, 2025 to January 4, "
                           "2026 were deleted to make room",
                           "Old backups deleted: The backup from May 1 was deleted to make room"}));
}
