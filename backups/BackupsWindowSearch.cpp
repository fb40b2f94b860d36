// Search by name in the shown backup or in all of them: results arrive as they are found and
// each opens in its folder in its backup, selected.
#include "backups/BackupsWindow.h"
#include "platform/Formatters.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {
// More than anyone reads; the search goes on being stoppable but the list stops growing.
constexpr int kMaxHits = 5000;
} // namespace

void BackupsWindow::startSearch(const QString &text, bool allBackups)
{
    if (text.trimmed().isEmpty() || text.contains(u'/') || backupIndex < 0)
        return;
    searchField->setText(text);
    searchScope->setCurrentIndex(allBackups ? 1 : 0);
    results->clear();
    searchHits = 0;
    pages->setCurrentWidget(results);
    stopSearchButton->setEnabled(true);
    setStatus(tr("Searching..."));
    catalog.startSearch(list, allBackups ? nullptr : &list[backupIndex], text);
}

void BackupsWindow::onSearchFound(const QList<CatalogHit> &hits)
{
    for (const CatalogHit &hit : hits) {
        if (searchHits >= kMaxHits)
            return;
        int index = -1;
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id.startsWith(hit.backupId) || hit.backupId.startsWith(list[i].id))
                index = i;
        if (index < 0)
            continue;
        auto *item = new QTreeWidgetItem(results, {hit.entry.name, QFileInfo(hit.path).path(),
                                                   dateTexts->stringFromDate(list[index].date)});
        item->setData(0, Qt::UserRole, index);
        item->setData(0, Qt::UserRole + 1, hit.path);
        ++searchHits;
    }
    setStatus(tr("Searching: %n found...", nullptr, searchHits));
}

void BackupsWindow::onSearchEnded(bool stopped, const QString &error)
{
    stopSearchButton->setEnabled(false);
    setStatus(!error.isEmpty() ? error
              : stopped        ? tr("Search stopped: %n found.", nullptr, searchHits)
                               : tr("%n found.", nullptr, searchHits));
    emit searchFinished();
}

void BackupsWindow::openSearchHit()
{
    QTreeWidgetItem *item = results->currentItem();
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const QString hitPath = item->data(0, Qt::UserRole + 1).toString();
    const QString name = QFileInfo(hitPath).fileName();
    const QString folder = QFileInfo(hitPath).path();
    // Shown in its folder in that backup, selected.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &BackupsWindow::folderShown, this, [this, connection, name] {
        disconnect(*connection);
        selectNames({name});
    });
    showInBackup(index, folder);
    if (path == folder && wanted.isEmpty())
        selectNames({name});
}
