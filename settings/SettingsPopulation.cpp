#include "app/HWAppDelegate.h"

#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/UserDefaults.h"
#include "settings/KeepingPanel.h"
#include "settings/OverdueDaysPopUp.h"
#include "settings/PopUpEntries.h"
#include "settings/SettingsResources.h"
#include "timemachine/PropertyList.h"

#include <QFile>

namespace {

const QString notUsed = QStringLiteral("-");

// The interval list resource; missing or unreadable reads as empty.
QVariantList intervalList()
{
    loadSettingsResources();
    QFile file(QStringLiteral(":/TimeInterval.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QVariant> list = parsePropertyList(file.readAll());
    if (!list || list->typeId() != QMetaType::QVariantList)
        return {};
    return list->toList();
}

void appendHourEntries(QComboBox *list, const NaturalDateReader &reader,
                       const TimeFormatter &formatter)
{
    appendEntry(list, notUsed, -1);
    for (qint64 hour = 0; hour <= 23; ++hour) {
        const QDateTime today = reader.dateFromString(QStringLiteral("%1:00").arg(hour));
        appendEntry(list, formatter.stringFromDate(today), hour);
    }
}

} // namespace

QString HWAppDelegate::formatTimeInterval(const QVariant &minutes)
{
    const qint64 n = minutes.toLongLong();
    if (n > 10080)
        return QStringLiteral("%1 Weeks").arg(n / 10080);
    if (n == 10080)
        return QStringLiteral("1 Week");
    if (n > 1440)
        return QStringLiteral("%1 Days").arg(n / 1440);
    if (n == 1440)
        return QStringLiteral("1 Day");
    if (n > 60)
        return QStringLiteral("%1 Hours").arg(n / 60);
    if (n == 60)
        return QStringLiteral("1 Hour");
    return QStringLiteral("%1 Minutes").arg(n);
}

void HWAppDelegate::populateSettingsWindow()
{
    appendEntry(SettingsBackupTimeInterval, notUsed, -1);
    for (const QVariant &element : intervalList()) {
        const qint64 minutes = propertyListInteger(element);
        appendEntry(SettingsBackupTimeInterval, formatTimeInterval(minutes), minutes);
    }

    appendEntry(SettingsIdleTime, notUsed, -1);
    appendEntry(SettingsIdleTime, QStringLiteral("1 Minute"), 1);
    appendEntry(SettingsIdleTime, QStringLiteral("2 Minutes"), 2);
    appendEntry(SettingsIdleTime, QStringLiteral("3 Minutes"), 3);
    for (qint64 minutes = 5; minutes <= 60; minutes += 5)
        appendEntry(SettingsIdleTime, QStringLiteral("%1 Minutes").arg(minutes), minutes);

    appendHourEntries(SettingsTime1, naturalDateReader, *timeFormatter);
    appendHourEntries(SettingsTime2, naturalDateReader, *timeFormatter);

    setSettingsWindow();
    updateInfo();
}

void HWAppDelegate::setSettingsWindow()
{
    using namespace PreferenceKey;
    const UserDefaults &defaults = platform.defaults;
    selectTag(SettingsBackupTimeInterval, defaults.integerForKey(BackupTimeInterval));
    selectTag(SettingsIdleTime, defaults.integerForKey(IdleTime));
    selectTag(SettingsTime1, defaults.integerForKey(Time1));
    selectTag(SettingsTime2, defaults.integerForKey(Time2));
    updateLastBackupDate();
    if (SettingsAutostart)
        SettingsAutostart->setChecked(defaults.boolForKey(AutoStart));
    setScheduleOptionBoxes();
    showOverdueDays(SettingsOverdueDays, *this);
    if (auto *keeping = window() ? window()->findChild<KeepingPanel *>() : nullptr)
        keeping->showStored();

    const QString andOr = defaults.stringForKey(AndOr);
    platform.log.info(lcSettings(), QStringLiteral("AndOr: %1").arg(andOr));
    selectTag(SettingsAndOr, andOr == QLatin1String("and") ? 0 : 1);
}

void HWAppDelegate::updateLastBackupDate()
{
    // Before start-up has created the formatters there is no window content to keep current;
    // populating the window shows the date later.
    if (!SettingsLastBackup || !dateFormatter)
        return;
    const QDateTime lastBackup = platform.defaults.dateForKey(PreferenceKey::LastBackup);
    SettingsLastBackup->setText(lastBackup == LastBackupSentinelDate()
                                    ? notUsed
                                    : dateFormatter->stringFromDate(lastBackup));
}
