#include "app/HWAppDelegate.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/TestPlatform.h"
#include "timemachine/ToolGate.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ToolRunner : public testing::Test
{
protected:
    ToolRunner() { scriptURL = QUrl::fromLocalFile(FakeTmutil::path()); }

    // The test seams with a process runner of the test's own.
    Platform withTask(UnixTask &task)
    {
        const Platform b = test.platform();
        return Platform{b.clock,        b.runLoop,     b.defaults,    b.alert,
                        task,           b.idleSource,  b.loginItems,  b.workspace,
                        b.log,          b.application, b.powerSource, b.networkState,
                        b.sleepMonitor, b.diskMonitor, b.notifier,    b.instanceGuard,
                        b.tmutilPath};
    }

    TestPlatform test;
    FakeTmutil tool;
};

TEST_F(ToolRunner, JoinsStandardErrorOnlyWhenAsked)
{
    HWAppDelegate controller(test.platform());
    // The fixture answers an unknown command line with a usage text on standard error.
    const TaskResult joined = controller.runScriptTask({"startbackup"}, true);
    EXPECT_TRUE(joined.output.contains("Usage"));
    EXPECT_EQ(joined.exitStatus, 1);
    EXPECT_TRUE(controller.runScriptTask({"startbackup"}, false).output.isEmpty());
    EXPECT_EQ(tool.calls(), QStringList({"startbackup", "startbackup"}));
}

TEST_F(ToolRunner, MissingExecutableGivesNoBytes)
{
    HWAppDelegate controller(test.platform());
    scriptURL = QUrl::fromLocalFile(test.directory.filePath("no-such-tmutil"));
    const TaskResult result = controller.runScriptTask({"status", "-X"}, false);
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.output.isEmpty());
}

TEST_F(ToolRunner, HungToolIsEndedAtTheBoundAndSaysSo)
{
    UnixTask shortTask(300ms);
    const Platform platform = withTask(shortTask);
    HWAppDelegate controller(platform);
    controller.FoundScript = true;
    tool.setAnswer({"status", "-X"}, propertyListDocument("<key>Running</key><integer>1</integer>"),
                   0, 30);

    // No answer: shown as idle, taken by nothing for a backup's end.
    EXPECT_EQ(controller.BackupStatus(), QVariantMap({{"Status", "Idle"}, {"NoAnswer", true}}));
    EXPECT_EQ(test.log.lines.first(),
              "tmutil status -X did not finish within 0.3 seconds and was ended");
}

// After a hang the queries leave the tool alone (the status reads "Idle", no answer), for a pause that
// doubles while it keeps hanging and ends with its next answer.
TEST_F(ToolRunner, AHungToolIsLeftAloneForAPauseThatDoublesUntilItAnswers)
{
    UnixTask shortTask(300ms);
    const Platform platform = withTask(shortTask);
    HWAppDelegate controller(platform);
    controller.FoundScript = true;
    const QByteArray runningDocument =
        propertyListDocument("<key>Running</key><integer>1</integer>");
    tool.setAnswer({"status", "-X"}, runningDocument, 0, 30);
    const QVariantMap idle{{"Status", "Idle"}, {"NoAnswer", true}};

    EXPECT_EQ(controller.BackupStatus(), idle);
    EXPECT_EQ(test.log.lines.last(), "tmutil does not answer; status queries pause for 5 minutes");
    test.clock.advance(299s);
    EXPECT_EQ(controller.BackupStatus(), idle);
    EXPECT_FALSE(controller.getDestinationInfo().has_value());
    EXPECT_EQ(tool.calls(), QStringList{"status -X"});

    test.clock.advance(1s);
    EXPECT_EQ(controller.BackupStatus(), idle);
    EXPECT_EQ(test.log.lines.last(), "tmutil does not answer; status queries pause for 10 minutes");
    test.clock.advance(599s);
    EXPECT_EQ(controller.BackupStatus(), idle);
    EXPECT_EQ(tool.calls().size(), 2);

    test.clock.advance(1s);
    tool.setStatus(runningDocument);
    EXPECT_EQ(controller.BackupStatus(), QVariantMap({{"Status", "Running"}}));
    EXPECT_EQ(test.log.lines.last(), "tmutil answers again; status queries resume");
    EXPECT_EQ(test.log.lines.size(), 5);
    EXPECT_EQ(controller.BackupStatus(), QVariantMap({{"Status", "Running"}}));
    EXPECT_EQ(tool.calls().size(), 4);
}

TEST(ToolGate, PausesAreCappedAndAClockSetBackDoesNotStretchThem)
{
    CapturedLog log;
    ToolGate gate;
    const QDateTime start(QDate(2026, 6, 15), QTime(10, 0));
    QDateTime now = start;
    for (int hang = 0; hang < 8; ++hang) {
        gate.toolHung(now, log);
        now = now.addSecs(24 * 3600);
    }
    EXPECT_EQ(log.lines.last(), "tmutil does not answer; status queries pause for 160 minutes");
    EXPECT_EQ(gate.bound(60s), ToolGate::probeBound);

    gate.toolHung(start, log);
    EXPECT_FALSE(gate.allowsQuery(start.addSecs(159 * 60)));
    EXPECT_TRUE(gate.allowsQuery(start.addSecs(-3600)));
    gate.toolAnswered(log);
    EXPECT_EQ(gate.bound(60s), 60s);
}

// The way out is never held up by the tool.
TEST_F(ToolRunner, AfterQuitIsChosenNoCommandRuns)
{
    HWAppDelegate controller(test.platform());
    controller.FoundScript = true;
    controller.loadMainInterface();
    QAction *quit = nullptr;
    for (QAction *item : controller.statusMenu->menu().actions())
        if (item->text() == "Quit Brindlewick")
            quit = item;
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    EXPECT_EQ(test.application.terminations, 1);

    EXPECT_FALSE(controller.runScriptTask({"startbackup"}, true).started);
    controller.updateStatus();
    controller.getDestinationInfo();
    EXPECT_TRUE(tool.calls().isEmpty());
}

} // namespace
