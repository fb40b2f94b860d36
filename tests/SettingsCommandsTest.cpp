#include "tests/support/SettingsFixture.h"

#include "platform/UserDefaults.h"
#include "scheduler/BackupScheduler.h"

#include "BuildSettings.h"

#include <QSignalSpy>

namespace {

using namespace PreferenceKey;

class SettingsCommands : public SettingsWindowTest
{
protected:
    SettingsCommands()
    {
        UserDefaults &defaults = *test.defaults;
        defaults.setInteger(120, BackupTimeInterval);
        defaults.setInteger(17, MinutesUntilNextBackup);
        defaults.setInteger(10, IdleTime);
        defaults.setInteger(8, Time1);
        defaults.setInteger(20, Time2);
        defaults.setString("or", AndOr);
        settings().startUpReached();
    }
};

TEST_F(SettingsCommands, EachScheduleListWritesItsTagAndKeepsTheCountdown)
{
    struct Case
    {
        QComboBox *list;
        qint64 tag;
        QString key;
        QVariant stored; // what the key then holds
    };
    const std::vector<Case> cases = {
        {list("SettingsIdleTime"), -1, IdleTime, -1},
        {list("SettingsIdleTime"), 60, IdleTime, 60},
        {list("SettingsTime1"), 0, Time1, 0},
        {list("SettingsTime1"), -1, Time1, -1},
        {list("SettingsTime2"), 23, Time2, 23},
        // The and/or list's first entry (tag 0) means "and", any other "or".
        {list("SettingsAndOr"), 0, AndOr, "and"},
        {list("SettingsAndOr"), 1, AndOr, "or"},
    };
    for (const Case &change : cases) {
        choose(change.list, change.tag);
        EXPECT_EQ(test.defaults->objectForKey(change.key).toString(), change.stored.toString())
            << change.key.toStdString() << " " << change.tag;
        EXPECT_EQ(test.defaults->integerForKey(MinutesUntilNextBackup), 17);
        EXPECT_EQ(test.defaults->integerForKey(BackupTimeInterval), 120);
    }
    EXPECT_TRUE(tmutil.calls().filter("startbackup").isEmpty());
}

TEST_F(SettingsCommands, EachCommandRecomputesTheNextBackupText)
{
    // 10:00 now, the user's idle time unknown; the fixture plans in 17 minutes, "or", idle 10
    // minutes, fixed hours 08:00 and 20:00. Each step changes the text the menu shows.
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 6, 15 + day), QTime(hour, minute));
    };
    const auto dated = [this](const QDateTime &date, bool ifIdle = false) {
        const QString text = "Next Backup: " + DateFormatter(test.clock).stringFromDate(date);
        return ifIdle ? text + " (if Idle)" : text;
    };
    struct Step
    {
        const char *name;
        std::function<void()> command;
        QString expected;
    };
    const std::vector<Step> steps = {
        {"idle time", [&] { choose(list("SettingsIdleTime"), 5); }, dated(at(0, 10, 5), true)},
        {"and", [&] { choose(list("SettingsAndOr"), 0); }, dated(at(0, 10, 17))},
        {"second hour now", [&] { choose(list("SettingsTime2"), 10); },
         "Next Backup: in less than one Minute"},
        {"second hour off", [&] { choose(list("SettingsTime2"), -1); }, dated(at(0, 10, 17))},
        {"interval", [&] { choose(list("SettingsBackupTimeInterval"), 1440); }, dated(at(1, 8, 0))},
        {"first hour off", [&] { choose(list("SettingsTime1"), -1); }, dated(at(1, 10, 0))},
        {"or", [&] { choose(list("SettingsAndOr"), 1); }, dated(at(0, 10, 5), true)},
        {"restore defaults", [&] { control("SettingsAppDefaults")->click(); }, dated(at(0, 11, 0))},
    };
    QString planned;
    QObject::connect(controller.backupScheduler.get(), &BackupScheduler::nextBackupPlanned,
                     [&planned](const QString &line) { planned = line; });
    for (const Step &step : steps) {
        planned.clear();
        step.command();
        EXPECT_EQ(planned, step.expected) << step.name;
    }
}

// What each command tells the rest of the program: the countdown restarts only for a new
// interval and the defaults; no list or box starts a backup or touches start at login.
TEST_F(SettingsCommands, EachCommandSendsItsSignalsOnly)
{
    struct Case
    {
        const char *name;
        std::function<void()> command;
        int restarts, scheduleChanges, overdueChanges, backups, loginWishes, helperRequests;
    };
    const std::vector<Case> cases = {
        {"interval", [&] { choose(list("SettingsBackupTimeInterval"), 1440); }, 1, 1, 0, 0, 0, 0},
        {"idle", [&] { choose(list("SettingsIdleTime"), 5); }, 0, 1, 0, 0, 0, 0},
        {"first hour", [&] { choose(list("SettingsTime1"), 3); }, 0, 1, 0, 0, 0, 0},
        {"second hour", [&] { choose(list("SettingsTime2"), 4); }, 0, 1, 0, 0, 0, 0},
        {"and/or", [&] { choose(list("SettingsAndOr"), 0); }, 0, 1, 0, 0, 0, 0},
        {"catch up", [&] { box("SettingsCatchUp")->click(); }, 0, 1, 0, 0, 0, 0},
        {"battery", [&] { box("SettingsSkipOnBattery")->click(); }, 0, 1, 0, 0, 0, 0},
        {"metered", [&] { box("SettingsSkipOnMeteredNetwork")->click(); }, 0, 1, 0, 0, 0, 0},
        {"overdue", [&] { choose(list("SettingsOverdueDays"), 3); }, 0, 0, 1, 0, 0, 0},
        {"defaults", [&] { control("SettingsAppDefaults")->click(); }, 1, 1, 0, 0, 0, 0},
        {"back up now", [&] { control("SettingsBackupNow")->click(); }, 0, 0, 0, 1, 0, 0},
        {"login", [&] { box("SettingsAutostart")->click(); }, 0, 0, 0, 0, 1, 0},
        {"helper", [&] { control("AboutInstallHelperScript")->click(); }, 0, 0, 0, 0, 0, 1},
    };
    // The program's own reactions are not under test here.
    QObject::disconnect(&settings(), nullptr, nullptr, nullptr);
    for (const Case &step : cases) {
        QSignalSpy restarts(&settings(), &SettingsWindow::countdownRestartWanted);
        QSignalSpy changes(&settings(), &SettingsWindow::scheduleChanged);
        QSignalSpy overdue(&settings(), &SettingsWindow::overdueDaysChanged);
        QSignalSpy backups(&settings(), &SettingsWindow::backupNowRequested);
        QSignalSpy login(&settings(), &SettingsWindow::startAtLoginWanted);
        QSignalSpy helper(&settings(), &SettingsWindow::installHelperRequested);
        step.command();
        EXPECT_EQ(restarts.count(), step.restarts) << step.name;
        EXPECT_EQ(changes.count(), step.scheduleChanges) << step.name;
        EXPECT_EQ(overdue.count(), step.overdueChanges) << step.name;
        EXPECT_EQ(backups.count(), step.backups) << step.name;
        EXPECT_EQ(login.count(), step.loginWishes) << step.name;
        EXPECT_EQ(helper.count(), step.helperRequests) << step.name;
    }
}

TEST_F(SettingsCommands, IntervalWritesItsTagNotUsedIncluded)
{
    choose(list("SettingsBackupTimeInterval"), 1440);
    EXPECT_EQ(test.defaults->integerForKey(BackupTimeInterval), 1440);
    EXPECT_EQ(test.defaults->integerForKey(MinutesUntilNextBackup), 1440);
    choose(list("SettingsBackupTimeInterval"), -1);
    EXPECT_EQ(test.defaults->integerForKey(BackupTimeInterval), -1);
    EXPECT_EQ(test.defaults->integerForKey(MinutesUntilNextBackup), -1);
    EXPECT_TRUE(tmutil.calls().filter("startbackup").isEmpty());
}

TEST_F(SettingsCommands, RestoreDefaultsResetsTheScheduleOnly)
{
    UserDefaults &defaults = *test.defaults;
    const QDateTime backup(QDate(2026, 6, 14), QTime(22, 5));
    defaults.setDate(backup, LastBackup);
    defaults.setBool(true, AutoStart);
    defaults.setBool(false, FirstStart);
    defaults.setBool(false, ScriptRemind);
    defaults.setInteger(42, FilesTotal);
    defaults.setInteger(4200, BytesLastBackup);
    defaults.setInteger(3, OverdueDays);
    defaults.setBool(false, CatchUpMissedBackups);
    defaults.setBool(true, SkipOnBattery);
    defaults.setBool(false, SkipOnMeteredNetwork);

    control("SettingsAppDefaults")->click();

    EXPECT_EQ(defaults.integerForKey(BackupTimeInterval), 60);
    EXPECT_EQ(defaults.stringForKey(AndOr), "and");
    EXPECT_EQ(defaults.integerForKey(IdleTime), -1);
    EXPECT_EQ(defaults.integerForKey(Time1), -1);
    EXPECT_EQ(defaults.integerForKey(Time2), -1);
    EXPECT_EQ(defaults.integerForKey(MinutesUntilNextBackup), 60);
    // Every schedule control of the pane, the reminder's days among them.
    EXPECT_EQ(defaults.integerForKey(OverdueDays), 10);
    EXPECT_TRUE(defaults.boolForKey(CatchUpMissedBackups));
    EXPECT_FALSE(defaults.boolForKey(SkipOnBattery));
    EXPECT_TRUE(defaults.boolForKey(SkipOnMeteredNetwork));
    EXPECT_EQ(defaults.dateForKey(LastBackup), backup);
    EXPECT_TRUE(defaults.boolForKey(AutoStart));
    EXPECT_FALSE(defaults.boolForKey(FirstStart));
    EXPECT_FALSE(defaults.boolForKey(ScriptRemind));
    EXPECT_EQ(defaults.integerForKey(FilesTotal), 42);
    EXPECT_EQ(defaults.integerForKey(BytesLastBackup), 4200);
    EXPECT_TRUE(test.loginItems.calls.empty());
    EXPECT_TRUE(test.alert.shown.empty());

    // The window shows the restored schedule at once.
    EXPECT_EQ(selected(list("SettingsBackupTimeInterval")), 60);
    EXPECT_EQ(list("SettingsIdleTime")->currentText(), "-");
    EXPECT_EQ(list("SettingsTime1")->currentText(), "-");
    EXPECT_EQ(list("SettingsTime2")->currentText(), "-");
    EXPECT_EQ(selected(list("SettingsAndOr")), 0);
    EXPECT_EQ(selected(control<QComboBox>("SettingsOverdueDays")), 10);
    EXPECT_TRUE(box("SettingsCatchUp")->isChecked());
    EXPECT_FALSE(box("SettingsSkipOnBattery")->isChecked());
    EXPECT_TRUE(box("SettingsAutostart")->isChecked());
    EXPECT_EQ(text("SettingsLastBackup"), DateFormatter(test.clock).stringFromDate(backup));
}

TEST_F(SettingsCommands, BackupNowStartsABackupWhateverTheSchedule)
{
    test.defaults->setInteger(-1, BackupTimeInterval);
    tmutil.setStatus(propertyListDocument("<key>Running</key><integer>0</integer>"));
    tmutil.setAnswer({"startbackup"}, "Backup started\n");
    tmutil.clearCalls();
    control("SettingsBackupNow")->click();
    EXPECT_EQ(tmutil.calls().count("startbackup"), 1);
}

TEST_F(SettingsCommands, InstallHelperScriptButtonReachesItsDialog)
{
    test.defaults->setBool(false, ScriptRemind);
    test.alert.answerNext(1);
    control("AboutInstallHelperScript")->click();
    EXPECT_TRUE(test.defaults->boolForKey(ScriptRemind));
    EXPECT_EQ(test.alert.shown.size(), 1u);
}

TEST_F(SettingsCommands, WebLinksOpenTheProductSite)
{
    control("AboutVisitWebpage")->click();
    control("AboutShowDocumentation")->click();
    const QString site = QStringLiteral(BRINDLEWICK_WEBSITE);
    EXPECT_EQ(test.workspace.openedUrls,
              (QList<QUrl>{QUrl(site + "/Brindlewick/en/"), QUrl(site + "/Brindlewick/en/doc/")}));
}

TEST_F(SettingsCommands, ClosingKeepsTheWindowAndPreferencesBringsItBack)
{
    QWidget *window = settings().widget();
    window->show();
    window->showMinimized();
    window->close();
    EXPECT_EQ(settings().widget(), window);
    EXPECT_FALSE(window->isVisible());

    settings().showWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(test.application.activations, 1);
    EXPECT_EQ(window->windowTitle(), "Brindlewick Preferences");
}

} // namespace
