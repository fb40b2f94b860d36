/*
 * Checks that the property list tmutil prints for its status is condensed to a small map, and that
 * unreadable output gives the status Idle instead of an error. The first three tests feed bytes
 * straight to backupStatusFromToolOutput() from tables of StatusCase rows and compare whole maps,
 * so a key too many fails as surely as a missing one. The fixture at the end goes through the
 * client's status() with a fake tool in place of tmutil. There a tool that is not found gives no
 * value at all, which is not the same as Idle.
 */
#include "tests/support/BackupParts.h"
#include "timemachine/ToolDocuments.h"

#include <gtest/gtest.h>

namespace {

// progressRecord() is the parsed form of this fragment; the two must change together, or the row
// that expects a copied Progress fails.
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
    // The three maps grow along the chain the conversion follows: phase, then percent, then
    // progress. A missing link ends the copying, so a document with Progress but no BackupPhase
    // gives just Status.
    const QVariantMap running = status("Running");
    QVariantMap withPhase = running;
    withPhase.insert("BackupPhase", "Copying");
    QVariantMap copying = withPhase;
    copying.insert("Percent", 0.25);
    copying.insert("Progress", progressRecord());

    // Running counts as 1, as true and as the text 1, whereas 2 gives Idle. The DateOfStateChange
    // rows cover the repair of a key that is directly followed by another key. It makes such a
    // document readable, but where a date is present the repair spoils it, and Idle comes out
    // although Stopping is 1.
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
        EXPECT_EQ(backupStatusFromToolOutput(testCase.output), testCase.expected) << testCase.name;
}

// Current macOS nests "Percent" in "Progress"; the record then carries it at the top level,
// so that the older form and the current one read alike.
TEST(BackupStatusFromOutput, TakesPercentFromProgressWhenTheTopLevelHasNone)
{
    const QByteArray copyingPhase = "<key>BackupPhase</key><string>Copying</string>"
                                    "<key>Running</key><integer>1</integer>";
    // The files entry keeps Progress from being empty, so the rows without extra keys still have a
    // progress record that could be copied.
    const auto progressWith = [](const QByteArray &extra) {
        return "<key>Progress</key><dict>" + extra + "<key>files</key><integer>42</integer></dict>";
    };
    // An invalid percent, passed as {}, stands for output with no percent at either level;
    // Progress is then expected to be left out too, and the second argument is ignored.
    const auto record = [](const QVariant &percent, const QVariantMap &progress) {
        QVariantMap expected{{"Status", "Running"}, {"BackupPhase", "Copying"}};
        if (percent.isValid()) {
            expected.insert("Percent", percent);
            expected.insert("Progress", progress);
        }
        return expected;
    };
    const QVariantMap plainProgress{{"files", qint64(42)}};
    // A nested percent is expected twice, at the top and still inside Progress. With 0.5 in
    // Percent and 0.4 in _raw_Percent, 0.5 is the one lifted. A text such as 0.75 stays a text,
    // and FractionOfProgressBar is neither preferred to it nor copied.
    const std::vector<StatusCase> cases = {
        {"top level only",
         propertyListDocument(copyingPhase + "<key>Percent</key><real>0.25</real>" +
                              progressWith({})),
         record(0.25, plainProgress)},
        {"nested only, a real",
         propertyListDocument(copyingPhase +
                              progressWith("<key>Percent</key><real>0.5</real>"
                                           "<key>_raw_Percent</key><real>0.4</real>"
                                           "<key>_raw_totalBytes</key><integer>9</integer>")),
         record(0.5, {{"Percent", 0.5},
                      {"_raw_Percent", 0.4},
                      {"_raw_totalBytes", qint64(9)},
                      {"files", qint64(42)}})},
        {"nested only, a text",
         propertyListDocument(copyingPhase + "<key>FractionOfProgressBar</key><real>0.9</real>" +
                              progressWith("<key>Percent</key><string>0.75</string>")),
         record("0.75", {{"Percent", "0.75"}, {"files", qint64(42)}})},
        {"both: the top level wins",
         propertyListDocument(copyingPhase + "<key>Percent</key><real>0.25</real>" +
                              progressWith("<key>Percent</key><real>0.5</real>")),
         record(0.25, {{"Percent", 0.5}, {"files", qint64(42)}})},
        {"neither", propertyListDocument(copyingPhase + progressWith({})), record({}, {})},
    };
    for (const StatusCase &testCase : cases)
        EXPECT_EQ(backupStatusFromToolOutput(testCase.output), testCase.expected) << testCase.name;
}

// The whole literal, NUL bytes included.
template <size_t size> QByteArray literal(const char (&text)[size])
{
    // The array size counts the terminating NUL, which is dropped: a\0b has size 4 and gives 3
    // bytes. Without an explicit length QByteArray would stop at the first NUL, and the rows about
    // NUL bytes would test a shorter text.
    return QByteArray(text, size - 1);
}

// Gives a key with its value, to be placed inside the root dictionary, which is itself one level:
// nested(63) makes a document 64 levels deep, which is still read, and nested(64) makes one of 65,
// which is refused.
QByteArray nested(int levels, const QByteArray &innermost = "<integer>1</integer>")
{
    return "<key>Deep</key>" + QByteArray("<array>").repeated(levels) + innermost +
           QByteArray("</array>").repeated(levels);
}

// Documents that would abort the program inside libplist (a NUL byte in a key or a string),
// or cost it seconds, gigabytes or its stack (the binary form, deep nesting, sheer size),
// are unreadable; documents far past anything real still read.
TEST(BackupStatusFromOutput, DocumentsPastTheBoundsAreUnreadable)
{
    // Each XML row below holds Running 1, so Idle means that the whole document was refused, not
    // that the key was absent.
    const QByteArray runningBody = "<key>Running</key><integer>1</integer>";
    const QVariantMap running = status("Running");
    const QVariantMap idle = status("Idle");
    const qsizetype megabyte = 1 << 20;
    // 65000 levels take 15 bytes each, 975000 in all, which is below the 1048576 of a megabyte, so
    // the depth decides there and not the size. The rows with 70 repeats go past 64 levels, and a
    // count misled by character data or quoted attributes would miss that. The padded rows add
    // nothing but spaces; the smaller one leaves 400 bytes for the markup.
    const std::vector<StatusCase> cases = {
        {"NUL in a string",
         propertyListDocument(runningBody + literal("<key>Name</key><string>a\0b</string>")), idle},
        {"NUL in a key",
         propertyListDocument(runningBody + literal("<key>Na\0me</key><string>a</string>")), idle},
        {"NUL in a value the repair path would see",
         propertyListDocument(literal("<key>DateOfStateChange</key>\n<key>Running</key>"
                                      "<integer>1</integer><key>X</key><string>\0</string>")),
         idle},
        {"binary property list",
         literal("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x57\x52\x75\x6e\x6e\x69"
                 "\x6e\x67\x10\x01\x08\x0b\x13\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00"
                 "\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                 "\x00\x00\x00\x00\x15"),
         idle},
        {"64 levels deep", propertyListDocument(runningBody + nested(63)), running},
        {"65 levels deep", propertyListDocument(runningBody + nested(64)), idle},
        {"65000 levels deep, within the size bound",
         propertyListDocument(runningBody + nested(65000)), idle},
        {"nesting hidden from the count in a comment",
         propertyListDocument(runningBody + nested(63, "<!-- </array></array> --><array/>")),
         running},
        {"closing tags in character data do not lower the count",
         propertyListDocument(
             runningBody +
             QByteArray("<key>A</key><array><string><![CDATA[</array>]]></string>").repeated(70) +
             QByteArray("</array>").repeated(70)),
         idle},
        {"an attribute that hides the end of a container",
         propertyListDocument(runningBody + "<key>A</key>" +
                              QByteArray("<array a=\"/>\">").repeated(70) + "<true/>" +
                              QByteArray("</array>").repeated(70)),
         idle},
        {"empty containers, spaced",
         propertyListDocument(runningBody + "<key>A</key><array ><dict\n/><array/></array >"),
         running},
        {"a quoted '>' that hides closing tags in an attribute",
         propertyListDocument(runningBody + "<key>A</key>" +
                              QByteArray("<array><array><plist a=\">\"</array>\"/>").repeated(70) +
                              "<true/>" + QByteArray("</array>").repeated(70)),
         idle},
        {"an internal DTD subset",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"</array>\">]>"
         "<plist version=\"1.0\"><dict>" +
             runningBody + "</dict></plist>",
         idle},
        {"just under the size bound",
         propertyListDocument(runningBody + QByteArray(megabyte - 400, ' ')), running},
        {"over the size bound", propertyListDocument(runningBody + QByteArray(megabyte, ' ')),
         idle},
    };
    for (const StatusCase &testCase : cases)
        EXPECT_EQ(backupStatusFromToolOutput(testCase.output), testCase.expected) << testCase.name;
}

// The client holder is built from the test platform, and members are initialized in the order of
// their declaration, so the platform must stay above it.
class BackupStatusQuery : public testing::Test
{
protected:
    TestPlatform test;
    FakeTmutil tool;
    FoundToolClient found{test};
};

TEST_F(BackupStatusQuery, WithoutTheToolGivesNothingAndRunsNothing)
{
    found.client.setToolFound(false);
    // The fake could answer if it were run, so the empty call list shows that the client stops
    // before starting it, not that a run failed.
    tool.setStatus(propertyListDocument("<key>Running</key><integer>1</integer>"));
    EXPECT_FALSE(found.client.status().has_value());
    EXPECT_TRUE(tool.calls().isEmpty());
}

TEST_F(BackupStatusQuery, AsksTheToolForItsStatusDocument)
{
    tool.setStatus(propertyListDocument("<key>BackupPhase</key><string>Copying</string>"
                                        "<key>Running</key><integer>1</integer>"));
    // status() gives an optional, and an empty one is unequal to any map, so this also checks that
    // there is a value.
    EXPECT_EQ(found.client.status(),
              QVariantMap({{"Status", "Running"}, {"BackupPhase", "Copying"}}));
    EXPECT_EQ(tool.calls(), QStringList{"status -X"});
}

} // namespace
