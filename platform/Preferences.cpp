/*
 * Passes typed reads and writes straight through to a UserDefaults store, one key for each pair of
 * getter and setter. Nothing is cached or range-checked here, so callers get what the store
 * returns and must bring sensible values. One table of defaults serves both the constructor, which
 * registers it, and restoreScheduleDefaults(), which writes part of it back, so an edit to the
 * table changes both.
 */
#include "platform/Preferences.h"

#include "platform/UserDefaults.h"

#include <QTimeZone>

using namespace PreferenceKey;

QDateTime LastBackupSentinelDate()
{
    // The store's date form: local date and time, then a signed four-digit offset from UTC.
    const QString text = QStringLiteral("1987-03-24 10:45:32 +0600");
    // The first 19 characters are the date and time; the sign follows at index 20, the offset's
    // hours at 21 and its minutes at 23.
    QDateTime date = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const int sign = text.at(20) == u'-' ? -1 : 1;
    // "+0600" gives 6 * 3600 + 0 * 60 = 21600 seconds east of UTC.
    const int offset = sign * (text.mid(21, 2).toInt() * 3600 + text.mid(23, 2).toInt() * 60);
    // Setting the zone keeps the clock reading and changes the moment, so the result is 04:45:32
    // UTC wherever the program runs.
    date.setTimeZone(QTimeZone(offset));
    return date;
}

QVariantMap preferenceDefaults()
{
    // The qint64 casts fix the type held in each variant; a plain 60 would be held as an int.
    // LastTick and the Notified keys have no entry.
    return {
        {BackupTimeInterval, qint64(60)},
        {IdleTime, qint64(-1)},
        {Time1, qint64(-1)},
        {Time2, qint64(-1)},
        {AndOr, QStringLiteral("and")},
        {MinutesUntilNextBackup, qint64(60)},
        {LastBackup, LastBackupSentinelDate()},
        {AutoStart, false},
        {FirstStart, true},
        {ScriptRemind, true},
        {FilesThisBackup, qint64(0)},
        {FilesLastBackup, qint64(0)},
        {FilesTotal, qint64(0)},
        {BytesThisBackup, qint64(0)},
        {BytesLastBackup, qint64(0)},
        {BytesTotal, qint64(0)},
        {CatchUpMissedBackups, true},
        {SkipOnBattery, false},
        {SkipOnMeteredNetwork, true},
        {OverdueDays, qint64(10)},
        {VerifyEveryDays, qint64(7)},
        {RetentionLimit, QStringLiteral("unlimited")},
    };
}

Preferences::Preferences(UserDefaults &store) : defaults(store)
{
    defaults.registerDefaults(preferenceDefaults());
}

qint64 Preferences::backupTimeInterval() const
{
    return defaults.integerForKey(BackupTimeInterval);
}
void Preferences::setBackupTimeInterval(qint64 minutes)
{
    defaults.setInteger(minutes, BackupTimeInterval);
}
qint64 Preferences::idleTime() const
{
    return defaults.integerForKey(IdleTime);
}
void Preferences::setIdleTime(qint64 minutes)
{
    defaults.setInteger(minutes, IdleTime);
}
qint64 Preferences::time1() const
{
    return defaults.integerForKey(Time1);
}
void Preferences::setTime1(qint64 hour)
{
    defaults.setInteger(hour, Time1);
}
qint64 Preferences::time2() const
{
    return defaults.integerForKey(Time2);
}
void Preferences::setTime2(qint64 hour)
{
    defaults.setInteger(hour, Time2);
}
QString Preferences::andOr() const
{
    return defaults.stringForKey(AndOr);
}
void Preferences::setAndOr(const QString &word)
{
    defaults.setString(word, AndOr);
}
qint64 Preferences::minutesUntilNextBackup() const
{
    return defaults.integerForKey(MinutesUntilNextBackup);
}
void Preferences::setMinutesUntilNextBackup(qint64 minutes)
{
    defaults.setInteger(minutes, MinutesUntilNextBackup);
}
// Changing the interval leaves the countdown alone; this call copies the interval stored now, so
// after a change from 60 to 120 it sets 120.
void Preferences::resetMinutesUntilNextBackup()
{
    setMinutesUntilNextBackup(backupTimeInterval());
}
bool Preferences::catchUpMissedBackups() const
{
    return defaults.boolForKey(CatchUpMissedBackups);
}
void Preferences::setCatchUpMissedBackups(bool on)
{
    defaults.setBool(on, CatchUpMissedBackups);
}
bool Preferences::skipOnBattery() const
{
    return defaults.boolForKey(SkipOnBattery);
}
void Preferences::setSkipOnBattery(bool on)
{
    defaults.setBool(on, SkipOnBattery);
}
bool Preferences::skipOnMeteredNetwork() const
{
    return defaults.boolForKey(SkipOnMeteredNetwork);
}
void Preferences::setSkipOnMeteredNetwork(bool on)
{
    defaults.setBool(on, SkipOnMeteredNetwork);
}
qint64 Preferences::overdueDays() const
{
    return defaults.integerForKey(OverdueDays);
}
void Preferences::setOverdueDays(qint64 days)
{
    defaults.setInteger(days, OverdueDays);
}
qint64 Preferences::verifyEveryDays() const
{
    return defaults.integerForKey(VerifyEveryDays);
}
void Preferences::setVerifyEveryDays(qint64 days)
{
    defaults.setInteger(days, VerifyEveryDays);
}
QString Preferences::retentionLimit() const
{
    return defaults.stringForKey(RetentionLimit);
}
void Preferences::setRetentionLimit(const QString &limit)
{
    defaults.setObject(limit, RetentionLimit);
}
// hasLastBackup() compares this with the sentinel as a moment, so the same moment expressed in
// another time zone still counts as no backup.
QDateTime Preferences::lastBackup() const
{
    return defaults.dateForKey(LastBackup);
}
void Preferences::setLastBackup(const QDateTime &date)
{
    defaults.setDate(date, LastBackup);
}
bool Preferences::autoStart() const
{
    return defaults.boolForKey(AutoStart);
}
void Preferences::setAutoStart(bool on)
{
    defaults.setBool(on, AutoStart);
}

// The countdown is not reset here: with 25 minutes left it stays at 25 until
// resetMinutesUntilNextBackup() runs. The retention limit, the start at login and the last backup
// also keep their values.
void Preferences::restoreScheduleDefaults()
{
    // In the order the pane lists them; each is written, so the file says what is in force.
    const QVariantMap values = preferenceDefaults();
    // These keys mix numbers and text, so each default goes to the store as the variant it is.
    for (const QString &key : {BackupTimeInterval, AndOr, IdleTime, Time1, Time2})
        defaults.setObject(values.value(key), key);
    for (const QString &option : {CatchUpMissedBackups, SkipOnBattery, SkipOnMeteredNetwork})
        defaults.setBool(values.value(option).toBool(), option);
    // A key missing from the table would read as 0 here, which turns the reminder or the check
    // off, so both entries must stay in it.
    setOverdueDays(values.value(OverdueDays).toLongLong());
    setVerifyEveryDays(values.value(VerifyEveryDays).toLongLong());
}
