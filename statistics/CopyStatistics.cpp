#include "app/HWAppDelegate.h"

#include "platform/SaturatingArithmetic.h"
#include "platform/UserDefaults.h"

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

struct CounterKeys
{
    const QString &thisBackup;
    const QString &lastBackup;
    const QString &total;
};

void commitCount(UserDefaults &defaults, qint64 &cache, const CounterKeys &keys)
{
    const qint64 thisBackup = defaults.integerForKey(keys.thisBackup);
    const qint64 total = defaults.integerForKey(keys.total);
    const qint64 last = saturatingAdd(thisBackup, cache);
    cache = 0;
    defaults.setInteger(0, keys.thisBackup);
    defaults.setInteger(last, keys.lastBackup);
    defaults.setInteger(saturatingAdd(total, last), keys.total);
}

} // namespace

void HWAppDelegate::setFilesCopied(qint64 count)
{
    recordCount(platform.defaults, CacheFilesCopied, PreferenceKey::FilesThisBackup, count);
}

void HWAppDelegate::setBytesCopied(qint64 count)
{
    recordCount(platform.defaults, CacheBytesCopied, PreferenceKey::BytesThisBackup, count);
}

void HWAppDelegate::flushStatistic()
{
    using namespace PreferenceKey;
    // Bytes are committed only together with files: a backup that copied no file leaves its
    // bytes in the cache for the next one.
    if (CacheFilesCopied <= 0)
        return;
    commitCount(platform.defaults, CacheFilesCopied,
                {FilesThisBackup, FilesLastBackup, FilesTotal});
    commitCount(platform.defaults, CacheBytesCopied,
                {BytesThisBackup, BytesLastBackup, BytesTotal});
    updateInfo();
}

qint64 HWAppDelegate::getFilesCopiedLastBackup()
{
    return platform.defaults.integerForKey(PreferenceKey::FilesLastBackup);
}

qint64 HWAppDelegate::getFilesCopiedTotal()
{
    return platform.defaults.integerForKey(PreferenceKey::FilesTotal);
}

qint64 HWAppDelegate::getBytesCopiedLastBackup()
{
    return platform.defaults.integerForKey(PreferenceKey::BytesLastBackup);
}

qint64 HWAppDelegate::getBytesCopiedTotal()
{
    return platform.defaults.integerForKey(PreferenceKey::BytesTotal);
}
