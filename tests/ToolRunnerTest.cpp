/*
 * Checks how the tool client runs the backup tool and when it refuses to. A fake tool gives
 * prepared answers and records each command line it receives, so a test can tell a query that was
 * answered without the tool from one that reached it. Hangs are real but cut short by a 300 ms
 * bound, while the pauses that follow them run on the test clock. The gate that computes those
 * pauses is also tested alone, with times passed in directly.
 */
#include "app/HWAppDelegate.h"
#include "timemachine/ToolClient.h"
#include "statusmenu/StatusMenu.h"
#include "tests/support/BackupParts.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ToolRunner : public testing::Test
{
protected:
    TestPlatform test;
    FakeTmutil tool;
};

TEST_F(ToolRunner, JoinsStandardErrorOnlyWhenAsked)
{
    FoundToolClient found(test);
    ToolClient &client = found.client;
    // The fixture answers an unknown command line with a usage text on standard error.
    const TaskResult joined = client.run({"startbackup"}, true);
    EXPECT_TRUE(joined.output.contains("Usage"));
    EXPECT_EQ(joined.exitStatus, 1);
    // Without joining, the usage text is left out of the output, though the command still reaches
    // the tool, as the two recorded calls show.
    EXPECT_TRUE(client.run({"startbackup"}, false).output.isEmpty());
    EXPECT_EQ(tool.calls(), QStringList({"startbackup", "startbackup"}));
}

TEST_F(ToolRunner, MissingExecutableGivesNoBytes)
{
    FoundToolClient found(test);
    found.client.setToolPath(test.directory.filePath("no-such-tmutil"));
    const TaskResult result = found.client.run({"status", "-X"}, false);
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.output.isEmpty());
}

// Until the launch sequence has found the tool at its place, no query runs it; a new place is
// not known to hold it.
TEST_F(ToolRunner, NoQueryRunsUntilTheToolIsFound)
{
    FoundToolClient found(test);
    ToolClient &client = found.client;
    // Setting a path withdraws the "found" mark the client had, so both queries return no value
    // and the fake tool records no call.
    client.setToolPath(FakeTmutil::path());
    tool.setStatus(propertyListDocument("<key>Running</key><integer>1</integer>"));
    EXPECT_FALSE(client.status().has_value());
    EXPECT_FALSE(client.destinations().has_value());
    EXPECT_TRUE(tool.calls().isEmpty());

    client.setToolFound(true);
    EXPECT_EQ(client.status(), QVariantMap({{"Status", "Running"}}));
}

TEST_F(ToolRunner, ARefreshTellsEverySubscriberWhatItHandsBack)
{
    FoundToolClient found(test);
    // Keeps empty optionals too: a refresh without a found tool must still be announced, as a
    // missing record and not as silence.
    std::vector<std::optional<QVariantMap>> heard;
    QObject::connect(
        &found.client, &ToolClient::statusRefreshed,
        [&heard](const std::optional<QVariantMap> &record) { heard.push_back(record); });
    tool.setStatus(propertyListDocument("<key>Running</key><integer>1</integer>"));
    const std::optional<QVariantMap> running = found.client.refreshStatus();
    found.client.setToolFound(false);
    found.client.refreshStatus();
    const std::vector<std::optional<QVariantMap>> expected = {running, std::nullopt};
    EXPECT_EQ(running, QVariantMap({{"Status", "Running"}}));
    EXPECT_EQ(heard, expected);
}

TEST_F(ToolRunner, HungToolIsEndedAtTheBoundAndSaysSo)
{
    // The bound is far shorter than the delay given to the answer below, so the hang costs the
    // test only a fraction of a second.
    UnixTask shortTask(300ms);
    FoundToolClient found(test, shortTask);
    ToolClient &client = found.client;
    tool.setAnswer({"status", "-X"}, propertyListDocument("<key>Running</key><integer>1</integer>"),
                   0, 30);

    // No answer: shown as idle, taken by nothing for a backup's end.
    EXPECT_EQ(client.status(), QVariantMap({{"Status", "Idle"}, {"NoAnswer", true}}));
    // The first line is checked because a second one, announcing the pause, follows it.
    EXPECT_EQ(test.log.lines.first(),
              "tmutil status -X did not finish within 0.3 seconds and was ended");
}

// After a hang the queries leave the tool alone (the status reads "Idle", no answer), for a pause
// that doubles while it keeps hanging and ends with its next answer.
TEST_F(ToolRunner, AHungToolIsLeftAloneForAPauseThatDoublesUntilItAnswers)
{
    UnixTask shortTask(300ms);
    FoundToolClient found(test, shortTask);
    ToolClient &client = found.client;
    const QByteArray runningDocument =
        propertyListDocument("<key>Running</key><integer>1</integer>");
    tool.setAnswer({"status", "-X"}, runningDocument, 0, 30);
    const QVariantMap idle{{"Status", "Idle"}, {"NoAnswer", true}};

    EXPECT_EQ(client.status(), idle);
    EXPECT_EQ(test.log.lines.last(), "tmutil does not answer; status queries pause for 5 minutes");
    // One second short of the 5 minutes. Both queries are refused, each in its own way: the status
    // reads as idle, the destinations have no value. The tool still has its single call from
    // before.
    test.clock.advance(299s);
    EXPECT_EQ(client.status(), idle);
    EXPECT_FALSE(client.destinations().has_value());
    EXPECT_EQ(tool.calls(), QStringList{"status -X"});

    // The 300th second ends the pause. This query reaches the tool, hangs again and doubles the
    // pause to 10 minutes.
    test.clock.advance(1s);
    EXPECT_EQ(client.status(), idle);
    EXPECT_EQ(test.log.lines.last(), "tmutil does not answer; status queries pause for 10 minutes");
    test.clock.advance(599s);
    EXPECT_EQ(client.status(), idle);
    EXPECT_EQ(tool.calls().size(), 2);

    test.clock.advance(1s);
    tool.setStatus(runningDocument);
    EXPECT_EQ(client.status(), QVariantMap({{"Status", "Running"}}));
    EXPECT_EQ(test.log.lines.last(), "tmutil answers again; status queries resume");
    // Two hangs log two lines each, the timeout and the pause, and the recovery adds one: 2 + 2 +
    // 1 = 5.
    EXPECT_EQ(test.log.lines.size(), 5);
    EXPECT_EQ(client.status(), QVariantMap({{"Status", "Running"}}));
    // Two hung calls and two answered ones: after the recovery no pause stands between queries.
    EXPECT_EQ(tool.calls().size(), 4);
}

TEST(ToolGate, PausesAreCappedAndAClockSetBackDoesNotStretchThem)
{
    CapturedLog log;
    ToolGate gate;
    const QDateTime start(QDate(2026, 6, 15), QTime(10, 0));
    QDateTime now = start;
    // The pauses double through 5, 10, 20, 40, 80 and 160 minutes, and the last two hangs stay at
    // 160. The hangs lie a day apart, longer than any pause.
    for (int hang = 0; hang < 8; ++hang) {
        gate.toolHung(now, log);
        now = now.addSecs(24 * 3600);
    }
    EXPECT_EQ(log.lines.last(), "tmutil does not answer; status queries pause for 160 minutes");
    // While the tool counts as hung, a query gets the probe bound in place of the 60 seconds asked
    // for; an answer brings the caller's bound back.
    EXPECT_EQ(gate.bound(60s), ToolGate::probeBound);

    // The new pause runs from 10:00 to 12:40, so 12:39 is refused. A time of 09:00, before the
    // pause began, is allowed: otherwise a clock set back would lengthen the wait.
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
    controller.toolClient->setToolPath(FakeTmutil::path());
    // The tool is marked as found, so the refusals below come from quitting and not from a missing
    // tool.
    controller.toolClient->setToolFound(true);
    controller.loadMainInterface();
    QAction *quit = nullptr;
    for (QAction *item : controller.statusMenu->menu().actions())
        if (item->text() == "Quit Brindlewick")
            quit = item;
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    EXPECT_EQ(test.application.terminations, 1);

    EXPECT_FALSE(controller.toolClient->run({"startbackup"}, true).started);
    EXPECT_FALSE(controller.toolClient->startDetached({"verifychecksums"}));
    controller.updateStatus();
    controller.toolClient->destinations();
    // The record covers the whole test, so loading the interface must not have run the tool
    // either.
    EXPECT_TRUE(tool.calls().isEmpty());
}

} // namespace
