#include "app/HWAppDelegate.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ToolRunner : public testing::Test
{
protected:
    ToolRunner() { scriptURL = QUrl::fromLocalFile(FakeTmutil::path()); }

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
    const Platform base = test.platform();
    const Platform platform{base.clock, base.runLoop,     base.defaults,      base.alert,
                            shortTask,  base.idleSource,  base.loginItems,    base.workspace,
                            base.log,   base.application, base.instanceGuard, base.tmutilPath};
    HWAppDelegate controller(platform);
    controller.FoundScript = true;
    tool.setAnswer({"status", "-X"}, propertyListDocument("<key>Running</key><integer>1</integer>"),
                   0, 30);

    EXPECT_EQ(controller.BackupStatus(), QVariantMap({{"Status", "Idle"}}));
    EXPECT_EQ(test.log.lines, QStringList{"tmutil status -X did not finish within 0.3 seconds and was ended"});
}

} // namespace
