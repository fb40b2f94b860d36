/*
 * Fills the lists of the Schedule pane and shows the stored values in its controls. populate()
 * adds the entries first and then calls showStored(), which can only select entries that exist.
 * showStored() can be called again whenever the stored values change, and it does nothing before
 * the window's content exists. The interval choices come from a resource, the others from the
 * code.
 */
#include "settings/SettingsWindow.h"

#include "platform/Formatters.h"
#include "platform/Log.h"
#include "platform/LogCategories.h"
#include "platform/NaturalDateReader.h"
#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "settings/KeepingPanel.h"
#include "settings/OverdueDaysPopUp.h"
#include "settings/PopUpEntries.h"
#include "settings/SettingsResources.h"
#include "timemachine/PropertyList.h"

#include "ui_SettingsWindow.h"

#include <QFile>

namespace {

const QString notUsed = QStringLiteral("-");

// The interval list resource; missing or unreadable reads as empty.
QVariantList intervalList()
{
    // Has to come before the file is opened, since a ":/" path is found only among registered
    // resources.
    loadSettingsResources();
    QFile file(QStringLiteral(":/TimeInterval.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QVariant> list = parsePropertyList(file.readAll());
    // A property list whose root is not an array, a dictionary for instance, is treated like an
    // unreadable one.
    if (!list || list->typeId() != QMetaType::QVariantList)
        return {};
    return list->toList();
}

void appendHourEntries(QComboBox *list, const NaturalDateReader &reader,
                       const TimeFormatter &formatter)
{
    appendEntry(list, notUsed, -1);
    for (qint64 hour = 0; hour <= 23; ++hour) {
        // The hour passes through a date so that the formatter decides how it is written; the tag
        // stays the plain number from 0 to 23.
        const QDateTime today = reader.dateFromString(QStringLiteral("%1:00").arg(hour));
        appendEntry(list, formatter.stringFromDate(today), hour);
    }
}

} // namespace

// n is in minutes: 60 make an hour, 1440 a day, 10080 a week. The largest unit that fits is used
// and the remainder dropped, so 120 gives "2 Hours", 200 gives "3 Hours" and 20160 gives "2
// Weeks". The equal cases stand apart for the singular.
QString SettingsWindow::formatTimeInterval(qint64 n)
{
    if (n > 10080)
        return tr("%1 Weeks").arg(n / 10080);
    if (n == 10080)
        return tr("1 Week");
    if (n > 1440)
        return tr("%1 Days").arg(n / 1440);
    if (n == 1440)
        return tr("1 Day");
    if (n > 60)
        return tr("%1 Hours").arg(n / 60);
    if (n == 60)
        return tr("1 Hour");
    return tr("%1 Minutes").arg(n);
}

// Meant to run once per window: entries are appended without clearing the lists, so a second call
// would double them. timeFormatter must be set by then, as it is dereferenced here.
void SettingsWindow::populate()
{
    QComboBox *interval = ui->SettingsBackupTimeInterval;
    appendEntry(interval, notUsed, -1);
    for (const QVariant &element : intervalList()) {
        const qint64 minutes = propertyListInteger(element);
        appendEntry(interval, formatTimeInterval(minutes), minutes);
    }

    QComboBox *idle = ui->SettingsIdleTime;
    appendEntry(idle, notUsed, -1);
    appendEntry(idle, tr("1 Minute"), 1);
    appendEntry(idle, tr("2 Minutes"), 2);
    appendEntry(idle, tr("3 Minutes"), 3);
    // Gives 5, 10, 15 and so on up to 60, after the single steps 1 to 3.
    for (qint64 minutes = 5; minutes <= 60; minutes += 5)
        appendEntry(idle, tr("%1 Minutes").arg(minutes), minutes);

    const NaturalDateReader reader(parts.clock);
    appendHourEntries(ui->SettingsTime1, reader, *timeFormatter);
    appendHourEntries(ui->SettingsTime2, reader, *timeFormatter);

    showStored();
    refreshInfo();
}

// Every control of the Schedule pane shows what is stored.
void SettingsWindow::showStored()
{
    if (!ui)
        return;
    using namespace PreferenceKey;
    const UserDefaults &defaults = parts.defaults;
    // A stored value without an entry leaves these lists with nothing selected, whereas
    // showOverdueDays() adds an entry for an unlisted number of days.
    selectTag(ui->SettingsBackupTimeInterval, defaults.integerForKey(BackupTimeInterval));
    selectTag(ui->SettingsIdleTime, defaults.integerForKey(IdleTime));
    selectTag(ui->SettingsTime1, defaults.integerForKey(Time1));
    selectTag(ui->SettingsTime2, defaults.integerForKey(Time2));
    showLastBackupDate();
    ui->SettingsAutostart->setChecked(defaults.boolForKey(AutoStart));
    showScheduleOptions();
    showOverdueDays(ui->SettingsOverdueDays, defaults);
    // The panel is looked up by its type and may be absent, in which case its part is skipped.
    if (auto *keeping = window->findChild<KeepingPanel *>())
        keeping->showStored();

    const QString andOr = defaults.stringForKey(AndOr);
    parts.log.info(lcSettings(), QStringLiteral("AndOr: %1").arg(andOr));
    // Whatever is not exactly "and", an empty text included, is shown as "or".
    selectTag(ui->SettingsAndOr, andOr == QLatin1String("and") ? 0 : 1);
}

void SettingsWindow::showLastBackupDate()
{
    // Before start-up's step there is no window content to keep current; filling the window
    // shows the date later.
    if (!ui || !dateFormatter)
        return;
    const QDateTime lastBackup = parts.defaults.dateForKey(PreferenceKey::LastBackup);
    // Only an exact match with the sentinel gives "-"; any other value is written as a date.
    ui->SettingsLastBackup->setText(lastBackup == LastBackupSentinelDate()
                                        ? notUsed
                                        : dateFormatter->stringFromDate(lastBackup));
}
