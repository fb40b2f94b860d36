#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

class UserDefaults;

// The stored keys. Names, types and defaults are what earlier versions wrote: an INI file of
// theirs reads the same.
namespace PreferenceKey {
inline const QString BackupTimeInterval = QStringLiteral("BackupTimeInterval");
inline const QString IdleTime = QStringLiteral("IdleTime");
inline const QString Time1 = QStringLiteral("Time1");
inline const QString Time2 = QStringLiteral("Time2");
inline const QString AndOr = QStringLiteral("AndOr");
inline const QString MinutesUntilNextBackup = QStringLiteral("MinutesUntilNextBackup");
inline const QString LastBackup = QStringLiteral("LastBackup");
inline const QString AutoStart = QStringLiteral("AutoStart");
inline const QString FirstStart = QStringLiteral("FirstStart");
inline const QString ScriptRemind = QStringLiteral("ScriptRemind");
inline const QString FilesThisBackup = QStringLiteral("FilesThisBackup");
inline const QString FilesLastBackup = QStringLiteral("FilesLastBackup");
inline const QString FilesTotal = QStringLiteral("FilesTotal");
inline const QString BytesThisBackup = QStringLiteral("BytesThisBackup");
inline const QString BytesLastBackup = QStringLiteral("BytesLastBackup");
inline const QString BytesTotal = QStringLiteral("BytesTotal");
inline const QString CatchUpMissedBackups = QStringLiteral("CatchUpMissedBackups");
inline const QString LastTick = QStringLiteral("LastTick");
inline const QString SkipOnBattery = QStringLiteral("SkipOnBattery");
inline const QString SkipOnMeteredNetwork = QStringLiteral("SkipOnMeteredNetwork");
// Days without a backup that ended well before a reminder; 0 turns it off.
inline const QString OverdueDays = QStringLiteral("OverdueDays");
// Days between checks that the backups read back (the stand-in's verifychecksums); 0 never.
inline const QString VerifyEveryDays = QStringLiteral("VerifyEveryDays");
// How long weekly backups are kept: "unlimited" (until the disk is full), "1y", "6m" or "3m",
// the words the stand-in's setretention takes.
inline const QString RetentionLimit = QStringLiteral("RetentionLimit");
// What the user was last told about the backups' health, so that a restart tells it once.
inline const QString NotifiedFailure = QStringLiteral("NotifiedFailure");
inline const QString NotifiedUnreadable = QStringLiteral("NotifiedUnreadable");
inline const QString NotifiedOverdue = QStringLiteral("NotifiedOverdue");
inline const QString NotifiedMadeRoom = QStringLiteral("NotifiedMadeRoom");
inline const QString NotifiedVerification = QStringLiteral("NotifiedVerification");
} // namespace PreferenceKey

// "No backup recorded yet": 1987-03-24 10:45:32 +0600, built afresh on every call.
QDateTime LastBackupSentinelDate();

// The registered default of every key that has one.
QVariantMap preferenceDefaults();

// Typed access to the stored preferences over the same keys; registers their defaults.
class Preferences
{
public:
    explicit Preferences(UserDefaults &store);

    // The schedule.
    qint64 backupTimeInterval() const;
    void setBackupTimeInterval(qint64 minutes);
    qint64 idleTime() const;
    void setIdleTime(qint64 minutes);
    qint64 time1() const;
    void setTime1(qint64 hour);
    qint64 time2() const;
    void setTime2(qint64 hour);
    QString andOr() const;
    void setAndOr(const QString &word);
    qint64 minutesUntilNextBackup() const;
    void setMinutesUntilNextBackup(qint64 minutes);
    // The countdown starts again at the interval.
    void resetMinutesUntilNextBackup();
    bool catchUpMissedBackups() const;
    void setCatchUpMissedBackups(bool on);
    bool skipOnBattery() const;
    void setSkipOnBattery(bool on);
    bool skipOnMeteredNetwork() const;
    void setSkipOnMeteredNetwork(bool on);
    qint64 overdueDays() const;
    void setOverdueDays(qint64 days);
    qint64 verifyEveryDays() const;
    void setVerifyEveryDays(qint64 days);
    QString retentionLimit() const;
    void setRetentionLimit(const QString &limit);
    // Every schedule control of the settings' schedule pane back at its default; nothing else.
    void restoreScheduleDefaults();

    // The latest start this program recorded; the sentinel date when none.
    QDateTime lastBackup() const;
    void setLastBackup(const QDateTime &date);
    bool hasLastBackup() const { return lastBackup() != LastBackupSentinelDate(); }

    bool autoStart() const;
    void setAutoStart(bool on);

    UserDefaults &store() const { return defaults; }

private:
    UserDefaults &defaults;
};
