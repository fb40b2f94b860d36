#include "statistics/CopyStatistics.h"

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SaturatingArithmetic.h"
#include "platform/UserDefaults.h"
#include "timemachine/PropertyList.h"

using namespace PreferenceKey;

namespace {

// The store is touched only when the reported counter starts again lower: the peak of the
// finished series moves from the cache into the this-backup value.
void recordCount(UserDefaults &defaults, qint64 &cache, const QString &thisBackupKey, qint64 count)
{
    if (cache < count) {
        cache = count;
        return;
    }
    if (cache == count)
        return;
    const qint64 sum = saturatingAdd(defaults.integerForKey(thisBackupKey), cache);
    cache = count;
    defaults.setInteger(sum, thisBackupKey);
}

} // namespace

CopyStatistics::CopyStatistics(UserDefaults &defaults, const Clock &clock, QObject *parent)
    : QObject(parent), defaults(defaults), clock(clock)
{
}

void CopyStatistics::statusRefreshed(const std::optional<QVariantMap> &record)
{
    if (!record) {
        backupIdle(std::nullopt);
        return;
    }
    if (record->value(QStringLiteral("NoAnswer")).toBool())
        return;
    const std::optional<LastResult> result =
        readLastResult(record->value(QStringLiteral("LastResult")), clock.now());
    const QString status = record->value(QStringLiteral("Status")).toString();
    if (status == QLatin1String("Idle")) {
        backupIdle(result);
        return;
    }
    if (status != QLatin1String("Running"))
        return;
    backupRunning(result);
    // Only the copying phase counts what it copied; the others' totals are no samples.
    if (record->value(QStringLiteral("BackupPhase")).toString() != QLatin1String("Copying"))
        return;
    const QVariant progress = record->value(QStringLiteral("Progress"));
    if (progress.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap counts = progress.toMap();
    sampleCopied(propertyListInteger(counts.value(QStringLiteral("files"))),
                 propertyListInteger(counts.value(QStringLiteral("bytes"))));
}

void CopyStatistics::sampleCopied(qint64 files, qint64 bytes)
{
    recordCount(defaults, cacheFiles, FilesThisBackup, files);
    recordCount(defaults, cacheBytes, BytesThisBackup, bytes);
}

void CopyStatistics::backupRunning(const std::optional<LastResult> &result)
{
    isNewResult(result);
}

void CopyStatistics::backupIdle(const std::optional<LastResult> &result)
{
    if (!result) {
        // A tool that reports no result (Apple's): the samples tell what was copied.
        isNewResult(result);
        commitSamples();
        return;
    }
    // The same result again: a backup that ended meanwhile has not reported yet.
    if (!isNewResult(result))
        return;
    if (!result->endedWell()) {
        discardSamples();
        return;
    }
    if (result->filesCopied < 0) {
        commitSamples();
        return;
    }
    discardSamples();
    commit(result->filesCopied, result->bytesCopied);
}

bool CopyStatistics::isNewResult(const std::optional<LastResult> &result)
{
    const bool firstLook = !looked;
    looked = true;
    const QDateTime date = result ? result->date : QDateTime();
    if (date == takenResultDate)
        return false;
    takenResultDate = date;
    return !firstLook && result;
}

void CopyStatistics::commitSamples()
{
    // Bytes are committed only together with files: a backup that copied no file leaves its
    // bytes in the cache for the next one.
    if (cacheFiles <= 0)
        return;
    const qint64 files = saturatingAdd(defaults.integerForKey(FilesThisBackup), cacheFiles);
    const qint64 bytes = saturatingAdd(defaults.integerForKey(BytesThisBackup), cacheBytes);
    discardSamples();
    commit(files, bytes);
}

void CopyStatistics::commit(qint64 files, qint64 bytes)
{
    defaults.setInteger(files, FilesLastBackup);
    defaults.setInteger(saturatingAdd(filesTotal(), files), FilesTotal);
    defaults.setInteger(bytes, BytesLastBackup);
    defaults.setInteger(saturatingAdd(bytesTotal(), bytes), BytesTotal);
    emit changed();
}

void CopyStatistics::discardSamples()
{
    cacheFiles = 0;
    cacheBytes = 0;
    // Written only where there is something to clear: an idle refresh writes nothing.
    for (const QString &key : {FilesThisBackup, BytesThisBackup})
        if (defaults.integerForKey(key) != 0)
            defaults.setInteger(0, key);
}

void CopyStatistics::destinationChanged()
{
    discardSamples();
    defaults.setInteger(0, FilesLastBackup);
    defaults.setInteger(0, BytesLastBackup);
    emit changed();
}

qint64 CopyStatistics::filesLastBackup() const
{
    return defaults.integerForKey(FilesLastBackup);
}

qint64 CopyStatistics::bytesLastBackup() const
{
    return defaults.integerForKey(BytesLastBackup);
}

qint64 CopyStatistics::filesTotal() const
{
    return defaults.integerForKey(FilesTotal);
}

qint64 CopyStatistics::bytesTotal() const
{
    return defaults.integerForKey(BytesTotal);
}
