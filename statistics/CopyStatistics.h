#pragma once

#include "timemachine/LastResult.h"

#include <QObject>
#include <QVariantMap>
#include <optional>

class Clock;
class UserDefaults;

// What the backups copied: the last backup's files and bytes and the totals, kept in the
// store. While a backup copies, its sampled counts are kept ("FilesThisBackup" and
// "BytesThisBackup" hold the finished series of a counter that started again). When it ends,
// the tool's own counts of a backup that ended well are recorded, else the samples where the
// tool reports no result; a backup that did not end well records nothing.
class CopyStatistics : public QObject
{
    Q_OBJECT

public:
    CopyStatistics(UserDefaults &defaults, const Clock &clock, QObject *parent = nullptr);

    qint64 filesLastBackup() const;
    qint64 bytesLastBackup() const;
    qint64 filesTotal() const;
    qint64 bytesTotal() const;
    // The sampled counters not yet in the store.
    qint64 pendingFiles() const { return cacheFiles; }
    qint64 pendingBytes() const { return cacheBytes; }

public slots:
    // Every status refresh, with the status record (nothing: no tool). A record without an
    // answer (the query ran into its bound, or the tool's pause) neither ends nor resets the
    // running backup's counts.
    void statusRefreshed(const std::optional<QVariantMap> &record);
    // Another destination, or none: the last backup's figures were about the old one.
    void destinationChanged();

signals:
    // The recorded figures changed.
    void changed();

private:
    // A sample of the running backup's counters.
    void sampleCopied(qint64 files, qint64 bytes);
    // A status answer while a backup runs: the result it carries is an earlier backup's.
    void backupRunning(const std::optional<LastResult> &result);
    // A status answer with no backup running, and how the last backup ended (nothing: the
    // tool reports no result).
    void backupIdle(const std::optional<LastResult> &result);
    void commitSamples();
    void commit(qint64 files, qint64 bytes);
    void discardSamples();
    // Whether the result is one this process has not taken yet; the first one seen was there
    // before it looked.
    bool isNewResult(const std::optional<LastResult> &result);

    UserDefaults &defaults;
    const Clock &clock;
    qint64 cacheFiles = 0;
    qint64 cacheBytes = 0;
    bool looked = false;
    QDateTime takenResultDate;
};
