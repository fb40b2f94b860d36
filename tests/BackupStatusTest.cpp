#include "app/HWAppDelegate.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace {

const QByteArray copyingProgress =
    "<key>Progress</key><dict><key>bytes</key><integer>1048576</integer>"
    "<key>files</key><integer>42</integer><key>totalBytes</key><integer>4194304</integer>"
    "<key>totalFiles</key><integer>168</integer><key>TimeRemaining</key><integer>90</integer>"
    "</dict>";

QVariantMap progressRecord()
{
    return {{"bytes", qint64(1048576)},
            {"files", qint64(42)},
            {"totalBytes", qint64(4194304)},
            {"totalFiles", qint64(168)},
            {"TimeRemaining", qint64(90)}};
}

QVariantMap status(const QString &value)
{
    return {{"Status", value}};
}

struct StatusCase
{
    const char *name;
    QByteArray output;
    QVariantMap expected;
};

TEST(BackupStatusFromOutput, CondensesTheToolsDocument)
{
    const QVariantMap running = status("Running");
    QVariantMap withPhase = running;
    withPhase.insert("BackupPhase", "Copying");
    QVariantMap copying = withPhase;
    copying.insert("Percent", 0.25);
    copying.insert("Progress", progressRecord());

    const std::vector<StatusCase> cases = {
        {"copying backup: whole chain",
         propertyListDocument("<key>BackupPhase</key><string>Copying</string>"
                              "<key>Percent</key><real>0.25</real>" +
                              copyingProgress + "<key>Running</key><integer>1</integer>"),
         copying},
        {"stopping wins over running",
         propertyListDocument("<key>Running</key><integer>1</integer>"
                              "<key>Stopping</key><integer>1</integer>"),
         status("Stopping")},
        {"no phase: nothing after it is copied",
         propertyListDocument("<key>Percent</key><real>0.5</real>" + copyingProgress +
                              "<key>Running</key><integer>1</integer>"),
         running},
        {"no percent: progress is not copied",
         propertyListDocument("<key>BackupPhase</key><string>Copying</string>" + copyingProgress +
                              "<key>Running</key><integer>1</integer>"),
         withPhase},
        {"boolean running", propertyListDocument("<key>Running</key><true/>"), running},
        {"running as text", propertyListDocument("<key>Running</key><string>1</string>"), running},
        {"running 2 is idle", propertyListDocument("<key>Running</key><integer>2</integer>"),
         status("Idle")},
        {"key without value is repaired",
         propertyListDocument("<key>BackupPhase</key><string>Copying</string>"
                              "<key>DateOfStateChange</key>\n"
                              "<key>Running</key><integer>1</integer>"),
         withPhase},
        {"repair breaks a document that had a value there",
         propertyListDocument("<key>DateOfStateChange</key><date>2026-06-15T08:00:00Z</date>"
                              "<key>Stopping</key><integer>1</integer>"),
         status("Idle")},
        {"root is not a dictionary",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array>"
         "</plist>",
         status("Idle")},
        {"empty output", "", status("Idle")},
        {"garbage", "tmutil: No such verb\n\x01\x02{", status("Idle")},
        {"not UTF-8: no repaired document",
         propertyListDocument("<key>DateOfStateChange</key>\n"
                              "<key>Running</key><integer>1</integer>"
                              "<key>Name</key><string>Caf\xe9</string>"),
         status("Idle")},
    };
    for (const StatusCase &testCase : cases)
        EXPECT_EQ(HWAppDelegate::backupStatusFromOutput(testCase.output), testCase.expected)
            << testCase.name;
}

class BackupStatusQuery : public testing::Test
{
protected:
    BackupStatusQuery() { scriptURL = QUrl::fromLocalFile(FakeTmutil::path()); }

    TestPlatform test;
    FakeTmutil tool;
    HWAppDelegate controller{test.platform()};
};

TEST_F(BackupStatusQuery, WithoutTheToolGivesNothingAndRunsNothing)
{
    controller.FoundScript = false;
    tool.setStatus(propertyListDocument("<key>Running</key><integer>1</integer>"));
    EXPECT_FALSE(controller.BackupStatus().has_value());
    EXPECT_TRUE(tool.calls().isEmpty());
}

TEST_F(BackupStatusQuery, AsksTheToolForItsStatusDocument)
{
    controller.FoundScript = true;
    tool.setStatus(propertyListDocument("<key>BackupPhase</key><string>Copying</string>"
                                        "<key>Running</key><integer>1</integer>"));
    EXPECT_EQ(controller.BackupStatus(),
              QVariantMap({{"Status", "Running"}, {"BackupPhase", "Copying"}}));
    EXPECT_EQ(tool.calls(), QStringList{"status -X"});
}

} // namespace
