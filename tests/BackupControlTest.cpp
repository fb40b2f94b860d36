/*
 * Drives the start and the cancel of a backup against a fake tool that gives prepared answers and
 * records its calls. A test sets the status the tool reports, gives a command, then reads the
 * recorded calls, the log, the last backup's date and the minutes until the next one. While the
 * tool counts as found, a command asks for the status first and acts by the answer; without it, a
 * start turns to an alert for the user. The last two tests go through the whole controller and its
 * menu instead of the bare commands.
 */
#include "app/HWAppDelegate.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/BackupParts.h"
#include "timemachine/ToolClient.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QByteArray idleDocument = propertyListDocument("<key>Running</key><integer>0</integer>");
const QByteArray runningDocument = propertyListDocument("<key>Running</key><integer>1</integer>");
// A stopping backup still reports Running as 1, so Stopping has to be looked at as well to tell it
// from a running one.
const QByteArray stoppingDocument = propertyListDocument(
    "<key>Running</key><integer>1</integer><key>Stopping</key><integer>1</integer>");

class BackupControl : public testing::Test
{
protected:
    BackupControl()
    {
        // With an interval of 15 and a countdown of 0, a restarted countdown reads 15 and an
        // untouched one still reads 0. The members below, the commands included, are already built
        // when this body runs.
        test.defaults->setInteger(15, PreferenceKey::BackupTimeInterval);
        test.defaults->setInteger(0, PreferenceKey::MinutesUntilNextBackup);
        test.defaults->setDate(earlier, PreferenceKey::LastBackup);
        tool.setAnswer({"startbackup"}, "Backup started\n");
        tool.setAnswer({"stopbackup"}, "Backup stopped\n");
    }

    QDateTime lastBackup() const { return test.defaults->dateForKey(PreferenceKey::LastBackup); }
    qint64 countdown() const
    {
        return test.defaults->integerForKey(PreferenceKey::MinutesUntilNextBackup);
    }

    // The order of these members matters: the parts are built from the test platform, and the two
    // references point into the parts.
    const QDateTime earlier = QDateTime(QDate(2026, 6, 14), QTime(9, 0));
    TestPlatform test;
    FakeTmutil tool;
    BackupParts parts{test};
    ToolClient &client = parts.tool.client;
    BackupCommands &commands = parts.commands;
};

TEST_F(BackupControl, StartWhenIdleRecordsTheMomentAndRestartsTheCountdown)
{
    tool.setStatus(idleDocument);
    commands.startBackup();
    // The last query is the status menu's refresh.
    EXPECT_EQ(tool.calls(), QStringList({"status -X", "startbackup", "status -X"}));
    // The tool's answer ends in a newline, which the log line leaves out.
    EXPECT_EQ(test.log.lines, QStringList{"startbackup returned: Backup started"});
    // The test clock moves only when a test moves it, so the recorded moment can be compared
    // exactly.
    EXPECT_EQ(lastBackup(), test.clock.now());
    EXPECT_EQ(countdown(), 15);

    // A cancel gives the recorded moment back.
    tool.setStatus(runningDocument);
    // The fake's status does not follow its commands. Had the test not switched it to running,
    // this cancel would find an idle tool and do nothing.
    commands.stopBackup();
    EXPECT_EQ(lastBackup(), earlier);
}

TEST_F(BackupControl, StartWhileBusyOnlyAsksForTheStatus)
{
    for (const QByteArray &document : {runningDocument, stoppingDocument}) {
        tool.clearCalls();
        tool.setStatus(document);
        commands.startBackup();
        EXPECT_EQ(tool.calls(), QStringList{"status -X"});
    }
    EXPECT_TRUE(test.log.lines.isEmpty());
    EXPECT_EQ(lastBackup(), earlier);
    // A start that finds a backup busy leaves the countdown alone, unlike a start that was tried
    // and failed, which sets it back to 15.
    EXPECT_EQ(countdown(), 0);
}

TEST_F(BackupControl, UnreadableStatusCountsAsIdle)
{
    // This text is no property list. Since it counts as idle, a broken status answer does not keep
    // a backup from being started.
    tool.setStatus("status: internal error\n");
    commands.startBackup();
    // Only the query and the start matter here, so the calls that follow them are left out.
    EXPECT_EQ(tool.calls().mid(0, 2), QStringList({"status -X", "startbackup"}));
    EXPECT_EQ(lastBackup(), test.clock.now());
}

TEST_F(BackupControl, FailedStartRecordsNothingButStillRestartsTheCountdown)
{
    tool.setStatus(idleDocument);
    tool.setAnswer({"startbackup"}, "No destination configured\n", 3);
    commands.startBackup();
    // The tool's words are logged first, whatever the outcome, and a second line with the exit
    // status follows only on failure.
    EXPECT_EQ(test.log.lines, QStringList({"startbackup returned: No destination configured",
                                           "startbackup failed with exit status 3"}));
    EXPECT_EQ(lastBackup(), earlier);
    // The countdown runs anew even after a failure, so the next try is a whole interval of 15
    // minutes away.
    EXPECT_EQ(countdown(), 15);
}

// A cancel after a failed start leaves the date as it stands: it must not take back the
// successful start before the failed one.
TEST_F(BackupControl, CancelAfterAFailedStartKeepsTheLatestRecordedStart)
{
    tool.setStatus(idleDocument);
    commands.startBackup();
    const QDateTime recorded = lastBackup();
    // The clock moves on so that a date wrongly recorded by the failing start would differ from
    // the first one.
    test.clock.advance(90min);
    tool.setAnswer({"startbackup"}, "No destination configured\n", 3);
    commands.startBackup();
    ASSERT_EQ(lastBackup(), recorded);

    tool.setStatus(runningDocument);
    commands.stopBackup();
    // The log names the answer to a cancel "cancelbackup", although the command sent to the tool
    // is "stopbackup".
    EXPECT_EQ(test.log.lines.last(), "cancelbackup returned: Backup stopped");
    EXPECT_EQ(lastBackup(), recorded);
}

TEST_F(BackupControl, ToolGoneAfterLaunchFailsTheStart)
{
    // The path leads nowhere while the tool still counts as found, so the start goes to the tool
    // and not to the alert. The status query cannot run either and counts as idle. A task that
    // could not be run ends with status -1.
    client.setToolPath(test.directory.filePath("removed-tmutil"));
    client.setToolFound(true);
    commands.startBackup();
    EXPECT_EQ(test.log.lines,
              QStringList({"startbackup returned: ", "startbackup failed with exit status -1"}));
    EXPECT_EQ(lastBackup(), earlier);
    EXPECT_EQ(countdown(), 15);
}

// With a first start at some moment and a second 90 minutes later, the cancel brings back the
// first one and not the date from before both.
TEST_F(BackupControl, CancelTakesTheLatestStartBack)
{
    tool.setStatus(idleDocument);
    commands.startBackup();
    const QDateTime firstStart = test.clock.now();
    test.clock.advance(90min);
    commands.startBackup();
    ASSERT_EQ(lastBackup(), test.clock.now());

    tool.setStatus(runningDocument);
    // Drops the calls of the two starts, so the list below holds those of the cancel alone.
    tool.clearCalls();
    commands.stopBackup();
    EXPECT_EQ(tool.calls(), QStringList({"status -X", "stopbackup", "status -X"}));
    EXPECT_EQ(test.log.lines.last(), "cancelbackup returned: Backup stopped");
    EXPECT_EQ(lastBackup(), firstStart);
    // The cancel gives back the date only; the countdown stays where the start put it.
    EXPECT_EQ(countdown(), 15);
}

// A backup started before a restart or by another program: this process changed no date,
// so a cancel has none to give back, also after a start of its own failed.
TEST_F(BackupControl, CancelWithoutAStartInThisProcessKeepsTheLastBackup)
{
    tool.setStatus(runningDocument);
    commands.stopBackup();
    EXPECT_EQ(tool.calls(), QStringList({"status -X", "stopbackup", "status -X"}));
    EXPECT_EQ(lastBackup(), earlier);

    tool.setStatus(idleDocument);
    tool.setAnswer({"startbackup"}, "No destination configured\n", 3);
    commands.startBackup();
    tool.setStatus(runningDocument);
    commands.stopBackup();
    EXPECT_EQ(lastBackup(), earlier);
}

TEST_F(BackupControl, CancelDoesNothingUnlessABackupRuns)
{
    for (const QByteArray &document : {idleDocument, stoppingDocument}) {
        tool.clearCalls();
        tool.setStatus(document);
        commands.stopBackup();
        EXPECT_EQ(tool.calls(), QStringList{"status -X"});
    }
    // Without the tool a cancel does not even ask for the status, and it shows the user nothing to
    // answer.
    client.setToolFound(false);
    tool.clearCalls();
    commands.stopBackup();
    EXPECT_TRUE(tool.calls().isEmpty());
    EXPECT_EQ(lastBackup(), earlier);
}

TEST_F(BackupControl, FailedCancelKeepsTheRecordedStart)
{
    tool.setStatus(idleDocument);
    commands.startBackup();
    const QDateTime started = lastBackup();
    tool.setStatus(runningDocument);
    // The tool refuses to stop, so the backup goes on and its recorded start is still the right
    // date.
    tool.setAnswer({"stopbackup"}, "Not permitted\n", 1);
    commands.stopBackup();
    EXPECT_EQ(test.log.lines.last(), "stopbackup failed with exit status 1");
    EXPECT_EQ(lastBackup(), started);
}

TEST_F(BackupControl, FallbackAlertAsksTheUserAndRunsNoCommand)
{
    client.setToolFound(false);
    // The answer has to be laid in before the command, because the alert is shown and answered
    // within startBackup. Here 1 is the default button and 0 the alternate one.
    test.alert.answerNext(1);
    commands.startBackup();

    ASSERT_EQ(test.alert.shown.size(), 1u);
    const AlertSpec &alert = test.alert.shown.front();
    EXPECT_EQ(alert.message, "Please start Backup now");
    EXPECT_EQ(alert.defaultButton, "I started a Backup");
    EXPECT_EQ(alert.alternateButton, "I want to skip this Backup");
    EXPECT_TRUE(alert.otherButton.isEmpty());
    // Icons have no comparison of their own, so the drawn pixels are compared.
    EXPECT_EQ(alert.icon.pixmap(16).toImage(), BackupParts::alertIcon().pixmap(16).toImage());
    EXPECT_EQ(alert.informativeText,
              "Now is the time to start a Time Machine backup.\n\nTherefore you can click on the "
              "Time Machine Icon in your Menu Bar and then hit the \"Start Backup Now\" "
              "Button.\n\n\nIf you want this to be handled by Brindlewick, please go to "
              "Brindlewick -> Preferences -> About -> Install Helper Script\n");
    // Not even the status is asked for when the tool is missing.
    EXPECT_TRUE(tool.calls().isEmpty());
}

TEST_F(BackupControl, FallbackAlertAnswers)
{
    client.setToolFound(false);
    test.alert.answerNext(1);
    commands.startBackup();
    EXPECT_EQ(lastBackup(), test.clock.now());
    EXPECT_EQ(countdown(), 15);

    test.clock.advance(1h);
    // Back to 0, so that the 15 below can come only from the skipped backup.
    test.defaults->setInteger(0, PreferenceKey::MinutesUntilNextBackup);
    test.alert.answerNext(0);
    commands.startBackup();
    // An hour has passed since the first alert, so now less 3600 seconds is the start the user
    // confirmed there. Skipping restarts the countdown but records no date.
    EXPECT_EQ(lastBackup(), test.clock.now().addSecs(-3600));
    EXPECT_EQ(countdown(), 15);

    // The start the user made by hand is what a cancel, once the tool is there, gives back.
    client.setToolFound(true);
    tool.setStatus(runningDocument);
    commands.stopBackup();
    EXPECT_EQ(lastBackup(), earlier);
}

// What the start tells the backup health: how the tool's start request ended, unless the
// stand-in refused it because the disk is away, which is a wait and no failure; or, without
// the tool, whether the user started a backup by hand.
TEST(BackupCommands, TheStartTellsHowItEnded)
{
    struct Case
    {
        const char *name;
        bool toolFound;
        int exitStatus;
        int alertAnswer;
        // What the two signals below report, in order; an empty list means that neither came.
        QStringList told;
    };
    // Both signals carry the tool's path, also when the tool was not found.
    const QString toolPath = FakeTmutil::path();
    // clang-format off
    const std::vector<Case> cases = {
        {"started",              true,  0, 0, {"ended 0 " + toolPath}},
        {"refused",              true,  3, 0, {"ended 3 " + toolPath}},
        {"disk away: a wait",    true,  4, 0, {}},
        {"no tool, started",     false, 0, 1, {"by hand 1 " + toolPath}},
        {"no tool, skipped",     false, 0, 0, {"by hand 0 " + toolPath}},
    };
    // clang-format on
    for (const Case &c : cases) {
        // A new platform, tool and set of commands for each row, so no date or prepared answer
        // reaches the next one.
        TestPlatform test;
        FakeTmutil tool;
        BackupParts parts(test, true);
        parts.tool.client.setToolFound(c.toolFound);
        // The tool must report idle, or the start would end after the status query and send no
        // request.
        tool.setStatus(idleDocument);
        tool.setAnswer({"startbackup"}, "Some words\n", c.exitStatus);
        test.alert.answerNext(c.alertAnswer);
        QStringList told;
        // The list is read straight after startBackup with no event loop run between, so the
        // signals have to come within that call.
        QObject::connect(&parts.commands, &BackupCommands::startRequestEnded,
                         [&told](const TaskResult &result, const QString &path) {
                             told.append(
                                 QStringLiteral("ended %1 %2").arg(result.exitStatus).arg(path));
                         });
        QObject::connect(&parts.commands, &BackupCommands::backupDueWithoutTool,
                         [&told](bool started, const QString &path) {
                             told.append(
                                 QStringLiteral("by hand %1 %2").arg(int(started)).arg(path));
                         });
        parts.commands.startBackup();
        EXPECT_EQ(told, c.told) << c.name;
    }
}

// The menu's one command cancels while the menu shows a running backup and starts one
// otherwise, whatever its title reads.
TEST_F(BackupControl, TheMenuCommandFollowsTheShownState)
{
    // The controller has a tool client of its own. It is pointed at the same fake, so the
    // fixture's tool answers it and records its calls.
    HWAppDelegate controller{test.platform()};
    controller.toolClient->setToolPath(FakeTmutil::path());
    controller.toolClient->setToolFound(true);
    struct Case
    {
        QByteArray shown;
        QStringList calls; // after the refresh that showed it
    };
    // The shown state decides between start and cancel, yet the command asks the tool again before
    // it acts, hence the leading status query. The closing one is the menu's refresh.
    const std::vector<Case> cases = {
        {runningDocument, {"status -X", "stopbackup", "status -X"}},
        {stoppingDocument, {}}, // nothing to start or cancel while a backup stops
        {idleDocument, {"status -X", "startbackup", "status -X"}},
    };
    controller.loadMainInterface();
    for (const Case &c : cases) {
        tool.setStatus(c.shown);
        // Brings the menu to the state of this row. Its own query is cleared away next, so only
        // the calls of the menu command are left.
        controller.updateStatus();
        tool.clearCalls();
        controller.statusMenu->backupCommand().trigger();
        EXPECT_EQ(tool.calls(), c.calls) << c.shown.toStdString();
    }
}

TEST_F(BackupControl, OpenTimeMachineLaunchesTheApplication)
{
    HWAppDelegate controller{test.platform()};
    controller.loadMainInterface();
    // Sends the menu's signal directly in place of a click; the test workspace notes the
    // application instead of launching it.
    emit controller.statusMenu->browseRequested();
    EXPECT_EQ(test.workspace.launchedApplications, QStringList{"/Applications/Time Machine.app"});
}

} // namespace
