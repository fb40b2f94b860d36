// The timeline: the backups newest first, grouped by day in the list and placed by time on
// the strip along the edge; choosing one keeps the shown folder as long as it holds it.
#include "backups/BackupsWindow.h"
#include "backups/TimelineStrip.h"
#include "platform/Formatters.h"

#include <QLocale>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int kBackupRole = Qt::UserRole + 1;
} // namespace

void BackupsWindow::reload()
{
    setStatus(tr("Reading the backups..."));
    catalog.loadBackups();
}

void BackupsWindow::onBackupsLoaded(const QList<CatalogBackup> &loaded)
{
    list = loaded;
    std::sort(list.begin(), list.end(),
              [](const CatalogBackup &a, const CatalogBackup &b) { return a.date > b.date; });
    fillTimeline();
    if (list.isEmpty()) {
        setStatus(tr("There are no backups yet."));
        return;
    }
    setStatus({});
    if (path.isEmpty())
        path = catalog.homePath();
    backupIndex = -1;
    chooseBackup(0);
}

void BackupsWindow::fillTimeline()
{
    timeline->clear();
    QList<QDateTime> dates;
    QTreeWidgetItem *day = nullptr;
    QDate dayDate;
    for (int i = 0; i < list.size(); ++i) {
        const QDateTime local = list[i].date.toLocalTime();
        dates.append(local);
        if (!day || local.date() != dayDate) {
            dayDate = local.date();
            day = new QTreeWidgetItem(timeline, {QLocale().toString(dayDate, QLocale::LongFormat)});
            day->setFlags(Qt::ItemIsEnabled);
            QFont bold = day->font(0);
            bold.setBold(true);
            day->setFont(0, bold);
        }
        auto *item = new QTreeWidgetItem(day, {dateTexts->stringFromDate(list[i].date)});
        item->setData(0, kBackupRole, i);
    }
    timeline->expandAll();
    strip->setDates(dates);
}

void BackupsWindow::onTimelineItem(QTreeWidgetItem *item)
{
    if (item && item->data(0, kBackupRole).isValid())
        chooseBackup(item->data(0, kBackupRole).toInt());
}

void BackupsWindow::chooseBackup(int index)
{
    if (index < 0 || index >= list.size() || index == backupIndex)
        return;
    backupIndex = index;
    strip->setCurrent(index);
    for (QTreeWidgetItemIterator it(timeline); *it; ++it)
        if ((*it)->data(0, kBackupRole).toInt() == index && (*it)->data(0, kBackupRole).isValid()) {
            const QSignalBlocker block(timeline);
            timeline->setCurrentItem(*it);
        }
    fallBackToParent = true; // the shown folder stays as long as this backup holds it
    showFolder(path, false);
}

void BackupsWindow::showInBackup(int index, const QString &folder)
{
    // Chosen afresh even when it is the current backup, so that the folder is loaded.
    path = folder;
    backupIndex = -1;
    chooseBackup(index);
}
