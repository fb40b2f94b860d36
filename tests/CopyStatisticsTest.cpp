#include "tests/support/StatusMenuHarness.h"

#include "platform/UserDefaults.h"
#include "timemachine/ToolGate.h"

#include "statistics/CopyStatistics.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace PreferenceKey;
const QStringList statisticKeys = {FilesThisBackup, FilesLastBackup, FilesTotal,
                                   BytesThisBackup, BytesLastBackup, BytesTotal};

struct BackupCase
{
    const char *name;
    std::vector<std::pair<qint64, qint64>> readings; // files, bytes, while copying
    qint64 filesThisBackupAfterReadings;             // 0: never written
    qint64 filesLastBackup;
    qint64 bytesLastBackup;
};

// Copying readings fed through status documents, then an idle status commits them.
TEST(CopyStatistics, ReadingsOfOneBackupAreCommittedWhenItEnds)
{
    const std::vector<BackupCase> cases = {
        {"RisingAndRepeating", {{10, 100}, {50, 500}, {50, 500}}, 0, 50, 500},
        {"CounterStartsAgain", {{10, 100}, {50, 500}, {20, 200}, {70, 700}}, 50, 120, 1200},
        {"BytesDropAlone", {{10, 100}, {50, 500}, {60, 200}}, 0, 60, 700},
    };
    // The older document form and the current one, with "Percent" nested in "Progress".
    const std::vector<std::pair<const char *, QByteArray (*)(qint64, qint64)>> forms = {
        {"top-level Percent", [](qint64 files, qint64 bytes) { return copying(files, bytes); }},
        {"nested Percent", [](qint64 files, qint64 bytes) { return currentCopying(files, bytes); }},
    };
    for (const auto &[formName, copyingDocument] : forms)
        for (const BackupCase &row : cases) {
            SCOPED_TRACE(std::string(row.name) + ", " + formName);
            StatusMenuHarness menu;
            UserDefaults &defaults = *menu.test.defaults;
            defaults.setInteger(1000, FilesTotal);
            defaults.setInteger(100000, BytesTotal);
            defaults.setInteger(3, FilesLastBackup);

            for (const auto &[files, bytes] : row.readings)
                menu.update(copyingDocument(files, bytes));
            EXPECT_EQ(defaults.hasStoredValue(FilesThisBackup),
                      row.filesThisBackupAfterReadings != 0);
            EXPECT_EQ(defaults.integerForKey(FilesThisBackup), row.filesThisBackupAfterReadings);
            // While the backup runs the figures are still those of the previous one.
            EXPECT_EQ(menu.controller.statistics->filesLastBackup(), 3);
            EXPECT_EQ(menu.controller.statistics->filesTotal(), 1000);

            menu.update(idle);
            EXPECT_EQ(menu.controller.statistics->filesLastBackup(), row.filesLastBackup);
            EXPECT_EQ(menu.controller.statistics->filesTotal(), 1000 + row.filesLastBackup);
            EXPECT_EQ(menu.controller.statistics->bytesLastBackup(), row.bytesLastBackup);
            EXPECT_EQ(menu.controller.statistics->bytesTotal(), 100000 + row.bytesLastBackup);
            EXPECT_EQ(defaults.integerForKey(FilesThisBackup), 0);
            EXPECT_EQ(defaults.integerForKey(BytesThisBackup), 0);

            // A second idle status finds nothing to commit.
            menu.update(idle);
            EXPECT_EQ(menu.controller.statistics->filesTotal(), 1000 + row.filesLastBackup);
        }
}

TEST(CopyStatistics, IdleWithoutABackupWritesNothing)
{
    StatusMenuHarness menu;
    menu.update(idle);
    menu.controller.toolClient->setToolFound(false);
    menu.controller.updateMenuStatus();
    for (const QString &key : statisticKeys)
        EXPECT_FALSE(menu.test.defaults->hasStoredValue(key)) << key.toStdString();
}

// Bytes are committed only with files: they wait for the next backup that copies a file.
TEST(CopyStatistics, BytesOfABackupWithoutFilesWaitForTheNextOne)
{
    StatusMenuHarness menu;
    menu.update(copying(0, 100));
    menu.update(copying(0, 400));
    menu.update(idle);
    for (const QString &key : statisticKeys)
        EXPECT_FALSE(menu.test.defaults->hasStoredValue(key)) << key.toStdString();
    EXPECT_EQ(menu.controller.statistics->pendingBytes(), 400);

    menu.update(copying(5, 300));
    menu.update(idle);
    EXPECT_EQ(menu.controller.statistics->filesLastBackup(), 5);
    EXPECT_EQ(menu.controller.statistics->bytesLastBackup(), 700);
}

// An idle document whose "LastResult" ended a minute ago with the exit status and, when given,
// the backup's own counts.
QByteArray endedWith(const TestPlatform &test, int exitStatus, qint64 files = -1,
                     qint64 bytes = -1)
{
    QByteArray record = "<key>Date</key><date>" +
                        test.clock.now().addSecs(-60).toUTC().toString(Qt::ISODate).toUtf8() +
                        "</date><key>ExitStatus</key><integer>" + QByteArray::number(exitStatus) +
                        "</integer>";
    if (files >= 0)
        record += "<key>FilesCopied</key><integer>" + QByteArray::number(files) +
                  "</integer><key>BytesCopied</key><integer>" + QByteArray::number(bytes) +
                  "</integer>";
    return idle + "<key>LastResult</key><dict>" + record + "</dict>";
}

// Where the tool reports how a backup ended, that decides what is recorded: its own counts
// when it gives them, nothing for a backup that did not end well, the samples otherwise.
TEST(CopyStatistics, TheToolsLastResultDecidesWhatIsRecorded)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<qint64, qint64>> readings; // files, bytes, while copying
        int exitStatus;
        qint64 filesCopied, bytesCopied; // -1: the tool gives no counts
        qint64 filesLast, bytesLast;     // -1: nothing recorded
    };
    const qint64 mb = 1000 * 1000;
    // clang-format off
    const std::vector<Case> cases = {
        {"too quick to be sampled", {},                            0,   200, 20 * mb, 200, 20 * mb},
        {"the last sample fell short", {{100, 331 * mb}},          0,   150, 420 * mb, 150, 420 * mb},
        {"unreadable files, saved", {{10, 100}},                   3,   12,  150,      12,  150},
        {"stopped by the user", {{50, 500}},                       130, -1,  -1,       -1,  -1},
        {"failed", {{50, 500}},                                    1,   -1,  -1,       -1,  -1},
        {"no counts: the samples", {{50, 500}},                    0,   -1,  -1,       50,  500},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StatusMenuHarness menu;
        UserDefaults &defaults = *menu.test.defaults;
        defaults.setInteger(7, FilesLastBackup);
        defaults.setInteger(70, BytesLastBackup);
        defaults.setInteger(1000, FilesTotal);
        defaults.setInteger(10000, BytesTotal);
        menu.update(idle);
        for (const auto &[files, bytes] : c.readings)
            menu.update(copying(files, bytes));
        menu.test.clock.advance(std::chrono::minutes(2));
        menu.update(endedWith(menu.test, c.exitStatus, c.filesCopied, c.bytesCopied));
        menu.update(endedWith(menu.test, c.exitStatus, c.filesCopied, c.bytesCopied));

        const bool recorded = c.filesLast >= 0;
        EXPECT_EQ(menu.controller.statistics->filesLastBackup(), recorded ? c.filesLast : 7);
        EXPECT_EQ(menu.controller.statistics->bytesLastBackup(), recorded ? c.bytesLast : 70);
        EXPECT_EQ(menu.controller.statistics->filesTotal(), 1000 + (recorded ? c.filesLast : 0));
        EXPECT_EQ(menu.controller.statistics->bytesTotal(), 10000 + (recorded ? c.bytesLast : 0));
        // Nothing of this backup is left over for the next one.
        EXPECT_EQ(defaults.integerForKey(FilesThisBackup), 0);
        menu.update(copying(5, 50));
        menu.update(idle);
        EXPECT_EQ(menu.controller.statistics->filesLastBackup(), 5);
        EXPECT_EQ(menu.controller.statistics->bytesLastBackup(), 50);
    }
}

// A result that was there before this process looked is no backup of its own to record.
TEST(CopyStatistics, AResultSeenAtTheFirstLookIsNotRecorded)
{
    StatusMenuHarness menu;
    menu.update(endedWith(menu.test, 0, 200, 2000));
    menu.update(endedWith(menu.test, 0, 200, 2000));
    EXPECT_EQ(menu.controller.statistics->filesTotal(), 0);
    EXPECT_EQ(menu.controller.statistics->filesLastBackup(), 0);
}

// A status query without an answer (the tool hung, or its pause after a hang) is no news:
// the running backup's counts neither end nor start again.
TEST(CopyStatistics, AQueryWithoutAnAnswerCommitsNothing)
{
    StatusMenuHarness menu;
    menu.update(copying(100, 1000));
    menu.controller.toolGate->toolHung(menu.test.clock.now(), menu.test.log);
    menu.update(copying(200, 2000)); // not asked: the tool's pause
    EXPECT_EQ(menu.controller.statistics->filesTotal(), 0);
    EXPECT_EQ(menu.lines()[0]->text(), "No Backup running");

    menu.test.clock.advance(std::chrono::minutes(6));
    menu.update(copying(300, 3000));
    menu.update(idle);
    EXPECT_EQ(menu.controller.statistics->filesLastBackup(), 300);
    EXPECT_EQ(menu.controller.statistics->filesTotal(), 300);
    EXPECT_EQ(menu.controller.statistics->bytesTotal(), 3000);
}

// A restart loses the running series but keeps what had already been moved into the store.
TEST(CopyStatistics, RestartKeepsStoredSeriesOfTheRunningBackup)
{
    TestPlatform test;
    FakeTmutil tmutil;
    const auto feed = [&tmutil](HWAppDelegate &controller, const QByteArray &status) {
        tmutil.setStatus(propertyListDocument(status));
        controller.updateMenuStatus();
    };
    {
        HWAppDelegate controller(test.platform());
        controller.toolClient->setToolFound(true);
        feed(controller, copying(50, 5000));
        feed(controller, copying(20, 2000));
    }
    test.reopenDefaults();
    HWAppDelegate controller(test.platform());
    controller.toolClient->setToolFound(true);
    EXPECT_EQ(controller.statistics->pendingFiles(), 0);
    feed(controller, copying(30, 3000));
    feed(controller, idle);
    EXPECT_EQ(controller.statistics->filesLastBackup(), 80);
    EXPECT_EQ(controller.statistics->bytesLastBackup(), 8000);
}

// The sums stop at the largest count instead of wrapping into negative totals.
TEST(CopyStatistics, SumsSaturateInsteadOfWrapping)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    StatusMenuHarness menu;
    UserDefaults &defaults = *menu.test.defaults;
    defaults.setInteger(largest - 1, FilesThisBackup);
    defaults.setInteger(largest - 10, FilesTotal);
    defaults.setInteger(largest - 10, BytesTotal);

    menu.update(copying(50, 500));
    menu.update(copying(20, 200));
    EXPECT_EQ(defaults.integerForKey(FilesThisBackup), largest);
    menu.update(idle);
    EXPECT_EQ(menu.controller.statistics->filesLastBackup(), largest);
    EXPECT_EQ(menu.controller.statistics->filesTotal(), largest);
    EXPECT_EQ(menu.controller.statistics->bytesLastBackup(), 700);
    EXPECT_EQ(menu.controller.statistics->bytesTotal(), largest);
}

} // namespace
