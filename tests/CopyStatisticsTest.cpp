#include "statistics/CopyStatistics.h"

#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "tests/support/StatusDocuments.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace PreferenceKey;
const QStringList statisticKeys = {FilesThisBackup, FilesLastBackup, FilesTotal,
                                   BytesThisBackup, BytesLastBackup, BytesTotal};

// The statistics on the test platform, handed status records as the tool client hands them on.
struct Statistics
{
    // One refresh with a status document of the given dictionary body.
    void update(const QByteArray &dictionaryBody)
    {
        statistics.statusRefreshed(statusRecord(dictionaryBody));
    }

    TestPlatform test;
    CopyStatistics statistics{*test.defaults, test.clock};
};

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
            Statistics stats;
            UserDefaults &defaults = *stats.test.defaults;
            defaults.setInteger(1000, FilesTotal);
            defaults.setInteger(100000, BytesTotal);
            defaults.setInteger(3, FilesLastBackup);

            for (const auto &[files, bytes] : row.readings)
                stats.update(copyingDocument(files, bytes));
            EXPECT_EQ(defaults.hasStoredValue(FilesThisBackup),
                      row.filesThisBackupAfterReadings != 0);
            EXPECT_EQ(defaults.integerForKey(FilesThisBackup), row.filesThisBackupAfterReadings);
            // While the backup runs the figures are still those of the previous one.
            EXPECT_EQ(stats.statistics.filesLastBackup(), 3);
            EXPECT_EQ(stats.statistics.filesTotal(), 1000);

            stats.update(idle);
            EXPECT_EQ(stats.statistics.filesLastBackup(), row.filesLastBackup);
            EXPECT_EQ(stats.statistics.filesTotal(), 1000 + row.filesLastBackup);
            EXPECT_EQ(stats.statistics.bytesLastBackup(), row.bytesLastBackup);
            EXPECT_EQ(stats.statistics.bytesTotal(), 100000 + row.bytesLastBackup);
            EXPECT_EQ(defaults.integerForKey(FilesThisBackup), 0);
            EXPECT_EQ(defaults.integerForKey(BytesThisBackup), 0);

            // A second idle status finds nothing to commit.
            stats.update(idle);
            EXPECT_EQ(stats.statistics.filesTotal(), 1000 + row.filesLastBackup);
        }
}

TEST(CopyStatistics, IdleWithoutABackupWritesNothing)
{
    Statistics stats;
    stats.update(idle);
    stats.statistics.statusRefreshed(std::nullopt); // no tool
    for (const QString &key : statisticKeys)
        EXPECT_FALSE(stats.test.defaults->hasStoredValue(key)) << key.toStdString();
}

// Bytes are committed only with files: they wait for the next backup that copies a file.
TEST(CopyStatistics, BytesOfABackupWithoutFilesWaitForTheNextOne)
{
    Statistics stats;
    stats.update(copying(0, 100));
    stats.update(copying(0, 400));
    stats.update(idle);
    for (const QString &key : statisticKeys)
        EXPECT_FALSE(stats.test.defaults->hasStoredValue(key)) << key.toStdString();
    EXPECT_EQ(stats.statistics.pendingBytes(), 400);

    stats.update(copying(5, 300));
    stats.update(idle);
    EXPECT_EQ(stats.statistics.filesLastBackup(), 5);
    EXPECT_EQ(stats.statistics.bytesLastBackup(), 700);
}

// An idle document whose "LastResult" ended a minute ago with the exit status and, when given,
// the backup's own counts.
QByteArray endedWith(const TestPlatform &test, int exitStatus, qint64 files = -1, qint64 bytes = -1)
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
        Statistics stats;
        UserDefaults &defaults = *stats.test.defaults;
        defaults.setInteger(7, FilesLastBackup);
        defaults.setInteger(70, BytesLastBackup);
        defaults.setInteger(1000, FilesTotal);
        defaults.setInteger(10000, BytesTotal);
        stats.update(idle);
        for (const auto &[files, bytes] : c.readings)
            stats.update(copying(files, bytes));
        stats.test.clock.advance(std::chrono::minutes(2));
        stats.update(endedWith(stats.test, c.exitStatus, c.filesCopied, c.bytesCopied));
        stats.update(endedWith(stats.test, c.exitStatus, c.filesCopied, c.bytesCopied));

        const bool recorded = c.filesLast >= 0;
        EXPECT_EQ(stats.statistics.filesLastBackup(), recorded ? c.filesLast : 7);
        EXPECT_EQ(stats.statistics.bytesLastBackup(), recorded ? c.bytesLast : 70);
        EXPECT_EQ(stats.statistics.filesTotal(), 1000 + (recorded ? c.filesLast : 0));
        EXPECT_EQ(stats.statistics.bytesTotal(), 10000 + (recorded ? c.bytesLast : 0));
        // Nothing of this backup is left over for the next one.
        EXPECT_EQ(defaults.integerForKey(FilesThisBackup), 0);
        stats.update(copying(5, 50));
        stats.update(idle);
        EXPECT_EQ(stats.statistics.filesLastBackup(), 5);
        EXPECT_EQ(stats.statistics.bytesLastBackup(), 50);
    }
}

// A result that was there before this process looked is no backup of its own to record.
TEST(CopyStatistics, AResultSeenAtTheFirstLookIsNotRecorded)
{
    Statistics stats;
    stats.update(endedWith(stats.test, 0, 200, 2000));
    stats.update(endedWith(stats.test, 0, 200, 2000));
    EXPECT_EQ(stats.statistics.filesTotal(), 0);
    EXPECT_EQ(stats.statistics.filesLastBackup(), 0);
}

// A status query without an answer (the tool hung, or its pause after a hang) is no news:
// the running backup's counts neither end nor start again.
TEST(CopyStatistics, AQueryWithoutAnAnswerCommitsNothing)
{
    Statistics stats;
    stats.update(copying(100, 1000));
    stats.statistics.statusRefreshed(noAnswerRecord());
    EXPECT_EQ(stats.statistics.filesTotal(), 0);
    EXPECT_EQ(stats.statistics.pendingFiles(), 100);

    stats.update(copying(300, 3000));
    stats.update(idle);
    EXPECT_EQ(stats.statistics.filesLastBackup(), 300);
    EXPECT_EQ(stats.statistics.filesTotal(), 300);
    EXPECT_EQ(stats.statistics.bytesTotal(), 3000);
}

// What each kind of status does to a running backup's samples (5 files, 500 bytes so far):
// only copying samples, only an end of the backup commits.
TEST(CopyStatistics, EachStatusLeavesRecordsOrCommitsTheSamples)
{
    enum class Effect { Untouched, Recorded, Committed };
    struct Case
    {
        const char *name;
        std::optional<QVariantMap> record;
        Effect effect;
    };
    const QByteArray withProgress = percent("<real>1</real>") + progress(7, 20, 900, 5000);
    const std::vector<Case> cases = {
        {"no tool", std::nullopt, Effect::Committed},
        {"idle", statusRecord(idle), Effect::Committed},
        {"no answer", noAnswerRecord(), Effect::Untouched},
        {"starting", statusRecord(running(phase("Starting"))), Effect::Untouched},
        {"copying", statusRecord(copying(7, 900)), Effect::Recorded},
        {"copying, nested percent", statusRecord(currentCopying(7, 900)), Effect::Recorded},
        {"copying without progress", statusRecord(running(phase("Copying"))), Effect::Untouched},
        {"finishing", statusRecord(running(phase("Finishing") + withProgress)), Effect::Untouched},
        {"stopping", statusRecord(running("<key>Stopping</key><integer>1</integer>")),
         Effect::Untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Statistics stats;
        stats.update(copying(5, 500));
        stats.statistics.statusRefreshed(c.record);
        // Files and bytes still pending after the status.
        const std::pair<qint64, qint64> pending[] = {{5, 500}, {7, 900}, {0, 0}};
        EXPECT_EQ(stats.statistics.pendingFiles(), pending[int(c.effect)].first);
        EXPECT_EQ(stats.statistics.pendingBytes(), pending[int(c.effect)].second);
        EXPECT_EQ(stats.statistics.filesLastBackup(), c.effect == Effect::Committed ? 5 : 0);
        EXPECT_EQ(stats.statistics.bytesLastBackup(), c.effect == Effect::Committed ? 500 : 0);
    }
}

// A restart loses the running series but keeps what had already been moved into the store.
TEST(CopyStatistics, RestartKeepsStoredSeriesOfTheRunningBackup)
{
    TestPlatform test;
    const auto feed = [](CopyStatistics &statistics, const QByteArray &status) {
        statistics.statusRefreshed(statusRecord(status));
    };
    {
        CopyStatistics statistics(*test.defaults, test.clock);
        feed(statistics, copying(50, 5000));
        feed(statistics, copying(20, 2000));
    }
    test.reopenDefaults();
    CopyStatistics statistics(*test.defaults, test.clock);
    EXPECT_EQ(statistics.pendingFiles(), 0);
    feed(statistics, copying(30, 3000));
    feed(statistics, idle);
    EXPECT_EQ(statistics.filesLastBackup(), 80);
    EXPECT_EQ(statistics.bytesLastBackup(), 8000);
}

// The sums stop at the largest count instead of wrapping into negative totals.
TEST(CopyStatistics, SumsSaturateInsteadOfWrapping)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    Statistics stats;
    UserDefaults &defaults = *stats.test.defaults;
    defaults.setInteger(largest - 1, FilesThisBackup);
    defaults.setInteger(largest - 10, FilesTotal);
    defaults.setInteger(largest - 10, BytesTotal);

    stats.update(copying(50, 500));
    stats.update(copying(20, 200));
    EXPECT_EQ(defaults.integerForKey(FilesThisBackup), largest);
    stats.update(idle);
    EXPECT_EQ(stats.statistics.filesLastBackup(), largest);
    EXPECT_EQ(stats.statistics.filesTotal(), largest);
    EXPECT_EQ(stats.statistics.bytesLastBackup(), 700);
    EXPECT_EQ(stats.statistics.bytesTotal(), largest);
}

} // namespace
