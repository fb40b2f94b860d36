#include "settings/OverdueDaysPopUp.h"

#include "platform/Preferences.h"
#include "platform/UserDefaults.h"
#include "settings/PopUpEntries.h"

#include <QCoreApplication>

namespace {

QString daysTitle(qint64 days)
{
    return days == 1 ? QCoreApplication::translate("OverdueDaysPopUp", "1 Day")
                     : QCoreApplication::translate("OverdueDaysPopUp", "%1 Days").arg(days);
}

} // namespace

void appendOverdueDaysEntries(QComboBox *list)
{
    appendEntry(list, QStringLiteral("-"), 0);
    for (const qint64 days : {1, 2, 3, 5, 7, 10, 14, 21, 30})
        appendEntry(list, daysTitle(days), days);
}

void showOverdueDays(QComboBox *list, const UserDefaults &defaults)
{
    if (!list)
        return;
    qint64 stored = defaults.integerForKey(PreferenceKey::OverdueDays);
    // Negative or beyond a lifetime (set by hand) the reminder is off, as the menu treats it.
    if (stored < 0 || stored > 36500)
        stored = 0;
    // Another value set by hand is still shown as it is.
    if (list->findData(QVariant::fromValue(stored)) < 0)
        appendEntry(list, daysTitle(stored), stored);
    selectTag(list, stored);
}
