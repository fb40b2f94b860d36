#include "tests/StatusMenuHarness.h"

#include "platform/UserDefaults.h"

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
            EXPECT_EQ(menu.controller.getFilesCopiedLastBackup(), 3);
            EXPECT_EQ(menu.controller.getFilesCopiedTotal(), 1000);

            menu.update(idle);
            EXPECT_EQ(menu.controller.getFilesCopiedLastBackup(), row.filesLastBackup);
            EXPECT_EQ(menu.controller.getFilesCopiedTotal(), 1000 + row.filesLastBackup);
            EXPECT_EQ(menu.controller.getBytesCopiedLastBackup(), row.bytesLastBackup);
            EXPECT_EQ(menu.controller.getBytesCopiedTotal(), 100000 + row.bytesLastBackup);
            EXPECT_EQ(defaults.integerForKey(FilesThisBackup), 0);
            EXPECT_EQ(defaults.integerForKey(BytesThisBackup), 0);

            // A second idle status finds nothing to commit.
            menu.update(idle);
            EXPECT_EQ(menu.controller.getFilesCopiedTotal(), 1000 + row.filesLastBackup);
        }
}

TEST(CopyStatistics, IdleWithoutABackupWritesNothing)
{
    StatusMenuHarness menu;
    menu.update(idle);
    menu.controller.FoundScript = false;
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
    EXPECT_EQ(menu.controller.CacheBytesCopied, 400);

    menu.update(copying(5, 300));
    menu.update(idle);
    EXPECT_EQ(menu.controller.getFilesCopiedLastBackup(), 5);
    EXPECT_EQ(menu.controller.getBytesCopiedLastBackup(), 700);
}

// A restart loses the running series but keeps what had already been moved into the store.
TEST(CopyStatistics, RestartKeepsStoredSeriesOfTheRunningBackup)
{
    TestPlatform test;
    FakeTmutil tmutil;
    scriptURL = QUrl::fromLocalFile(FakeTmutil::path());
    const auto feed = [&tmutil](HWAppDelegate &controller, const QByteArray &status) {
        tmutil.setStatus(propertyListDocument(status));
        controller.updateMenuStatus();
    };
    {
        HWAppDelegate controller(test.platform());
        controller.FoundScript = true;
        feed(controller, copying(50, 5000));
        feed(controller, copying(20, 2000));
    }
    test.reopenDefaults();
    HWAppDelegate controller(test.platform());
    controller.FoundScript = true;
    EXPECT_EQ(controller.CacheFilesCopied, 0);
    feed(controller, copying(30, 3000));
    feed(controller, idle);
    EXPECT_EQ(controller.getFilesCopiedLastBackup(), 80);
    EXPECT_EQ(controller.getBytesCopiedLastBackup(), 8000);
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
    EXPECT_EQ(menu.controller.getFilesCopiedLastBackup(), largest);
    EXPECT_EQ(menu.controller.getFilesCopiedTotal(), largest);
    EXPECT_EQ(menu.controller.getBytesCopiedLastBackup(), 700);
    EXPECT_EQ(menu.controller.getBytesCopiedTotal(), largest);
}

} // namespace
