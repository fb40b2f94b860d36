/*
 * Checks when a finished backup leads to a checksum verification, and how the program shows and
 * cancels a running one. Two tests feed status records straight into a Verification whose launcher
 * is a lambda that records or counts its calls, so no process starts. The last builds the
 * application delegate over a fake tool and drives it through status refreshes and the menu
 * command. The order of records matters: the first one a Verification sees counts as what stood at
 * start-up, and a launch is expected only after a later record shows a newer end.
 */
#include "timemachine/ToolClient.h"
#include "scheduler/BackupCommands.h"
#include "scheduler/Verification.h"
#include "statusmenu/StatusMenu.h"

#include "app/HWAppDelegate.h"
#include "platform/UserDefaults.h"
#include "tests/support/EventWait.h"
#include "tests/support/StatusMenuHarness.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The test clock starts at 2026-06-15 10:00 local time.
QVariantMap status(const QDateTime &backupEnded, int exitStatus,
                   std::optional<QDateTime> checked = std::nullopt,
                   const QString &state = QStringLiteral("Idle"))
{
    QVariantMap record{
        {"Status", state},
        {"LastResult", QVariantMap{{"Date", backupEnded}, {"ExitStatus", qint64(exitStatus)}}}};
    // Without a check date the entry is left out altogether, which is how the record says that no
    // check was ever made.
    if (checked)
        record.insert("LastVerification",
                      QVariantMap{{"Date", *checked}, {"ExitStatus", qint64(0)}});
    return record;
}

TEST(Verification, RunsAfterAGoodBackupWhenDueAndOnMainsPower)
{
    struct Case
    {
        const char *name;
        int exitStatus; // of the backup that just ended
        // Empty leaves LastVerification out of the record.
        std::optional<qint64> daysSinceCheck;
        qint64 everyDays;
        bool battery;
        QString state;
        bool runs;
    };
    // The interval's boundary counts as due: a check 7 days old with an interval of 7 runs, one 6
    // days old does not. Zero and negative intervals both switch the check off. Of the exit
    // statuses, 0 and 3 let it run, while 1, 4 and 130 hold it back even though no check was ever
    // made.
    const Case cases[] = {
        {"NeverChecked", 0, std::nullopt, 7, false, "Idle", true},
        {"Due", 0, 7, 7, false, "Idle", true},
        {"UnreadableFilesStillEndedWell", 3, 8, 7, false, "Idle", true},
        {"NotYetDue", 0, 6, 7, false, "Idle", false},
        {"TurnedOff", 0, std::nullopt, 0, false, "Idle", false},
        {"EditedByHand", 0, std::nullopt, -3, false, "Idle", false},
        {"OnBattery", 0, std::nullopt, 7, true, "Idle", false},
        {"BackupFailed", 1, std::nullopt, 7, false, "Idle", false},
        {"BackupStopped", 130, std::nullopt, 7, false, "Idle", false},
        {"DiskAway", 4, std::nullopt, 7, false, "Idle", false},
        {"AnotherBackupRuns", 0, std::nullopt, 7, false, "Running", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform and a new Verification per case, so that neither preferences nor the
        // remembered backup end carry over into the next one.
        TestPlatform test;
        test.defaults->setInteger(c.everyDays, PreferenceKey::VerifyEveryDays);
        test.powerSource.battery = c.battery;
        QList<QStringList> launched;
        Verification verification(*test.defaults, test.clock, test.powerSource, test.log, true,
                                  [&launched](const QStringList &arguments) {
                                      launched.append(arguments);
                                      return true;
                                  });
        const QDateTime now = test.clock.now();
        std::optional<QDateTime> checked;
        if (c.daysSinceCheck)
            checked = now.addDays(-*c.daysSinceCheck);
        // What stood at start-up: no backup has ended since.
        verification.statusRefreshed(status(now.addDays(-1), 0, checked));
        // Even the cases that are due start nothing here, because a backup that ended before the
        // program started must not set off a check.
        EXPECT_TRUE(launched.isEmpty());

        // This end, 30 seconds ago, is newer than the day-old one above, so it is the first the
        // object can take for a backup that ended while it was watching.
        verification.statusRefreshed(status(now.addSecs(-30), c.exitStatus, checked, c.state));
        // The same record comes again, as repeated status refreshes deliver it. One ended backup
        // may launch one check, so the list below must not hold a second entry.
        verification.statusRefreshed(status(now.addSecs(-30), c.exitStatus, checked, c.state));
        EXPECT_EQ(launched,
                  c.runs ? QList<QStringList>{{"verifychecksums"}} : QList<QStringList>{});
    }
}

TEST(Verification, AppleToolAndQueriesWithoutAnswerStartNothing)
{
    TestPlatform test;
    int launches = 0;
    // The comma operator counts the call and then returns true, the same answer the launcher in
    // the test above gives.
    const auto count = [&launches](const QStringList &) { return ++launches, true; };
    Verification apple(*test.defaults, test.clock, test.powerSource, test.log, false, count);
    Verification standIn(*test.defaults, test.clock, test.powerSource, test.log, true, count);
    const QDateTime now = test.clock.now();
    // Both get a starting record first, then the two forms of a missing answer: no record at all,
    // and an idle one marked NoAnswer. Neither may pass for a newly ended backup.
    for (Verification *v : {&apple, &standIn}) {
        v->statusRefreshed(status(now.addDays(-1), 0));
        v->statusRefreshed(std::nullopt);
        v->statusRefreshed(QVariantMap{{"Status", "Idle"}, {"NoAnswer", true}});
    }
    // Only the Apple object gets a newer good backup, to show that the kind of tool alone keeps it
    // from launching.
    apple.statusRefreshed(status(now, 0));
    EXPECT_EQ(launches, 0);
}

// The check through the program: started apart after a good backup, shown as a phase of its
// own, stopped by the menu's cancel without giving back the backup's recorded start.
TEST(Verification, TheMenuShowsAndStopsARunningCheck)
{
    TestPlatform test;
    Platform standIn = test.platform();
    standIn.toolIsStandIn = true;
    FakeTmutil tool;
    test.defaults->setBool(false, PreferenceKey::FirstStart);
    HWAppDelegate controller{standIn};
    controller.toolClient->setToolFound(true);
    controller.loadMainInterface();
    controller.awakeFromNib();
    // Sets the fake tool's next answer to idle with a good backup that ended at the given UTC
    // time; nothing reaches the controller until updateStatus asks for it.
    const auto idle = [&](const char *ended) {
        tool.setStatus(propertyListDocument(
            QByteArray("<key>Running</key><integer>0</integer><key>LastResult</key><dict>"
                       "<key>Date</key><date>") +
            ended + "</date><key>ExitStatus</key><integer>0</integer></dict>"));
    };
    // The first refresh fixes the start-up state. Without it the second end would itself be taken
    // as what stood at start-up, and no check would follow.
    idle("2026-06-14T09:00:00Z");
    controller.updateStatus();
    idle("2026-06-15T07:59:00Z");
    controller.updateStatus();
    // The check runs as a process of its own, so its call shows up some time after updateStatus
    // returns and has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return tool.calls().contains("verifychecksums"); }, 20s));

    // A start this process recorded, which a cancel of the backup itself would give back.
    tool.setAnswer({"startbackup"}, "Started\n");
    controller.backupCommands->startBackup();
    const QDateTime backupStarted = test.defaults->dateForKey(PreferenceKey::LastBackup);
    ASSERT_EQ(backupStarted, test.clock.now());
    // To the tool a check is a running job like a backup; the phase is what tells the menu to word
    // it differently.
    tool.setStatus(
        propertyListDocument("<key>Running</key><integer>1</integer><key>BackupPhase</key>"
                             "<string>VerifyingChecksums</string>"));
    controller.updateStatus();
    EXPECT_EQ(controller.statusMenu->statusLines()[0]->text(), "Checking Backups ...");
    EXPECT_FALSE(controller.statusMenu->statusLines()[1]->isVisible());
    EXPECT_EQ(controller.statusMenu->backupCommand().text(), "Cancel currently running Backup");

    tool.setAnswer({"stopbackup"}, "Stopping\n");
    // The same menu command that cancels a backup is used here, so the handler has to tell from
    // the phase that no backup is being stopped.
    controller.statusMenu->backupCommand().trigger();
    EXPECT_TRUE(tool.calls().contains("stopbackup"));
    // The start recorded above belongs to a backup and not to the check, so the cancel must leave
    // the date as it was.
    EXPECT_EQ(test.defaults->dateForKey(PreferenceKey::LastBackup), backupStarted);
    EXPECT_EQ(tool.calls().count("verifychecksums"), 1);
}

} // namespace
