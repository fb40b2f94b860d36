/*
 * Lists what became of one path in each backup and lets the user pick a version. The constructor
 * builds the table and subscribes to the catalog but requests nothing, so the caller has to start
 * the load. The catalog's answer reaches fill(), which writes the rows and stores on each what
 * chosenBackup() reads back. The buttons pass the chosen backup's id on through signals and leave
 * opening it to the receiver.
 */
#include "backups/VersionsDialog.h"

#include "platform/Formatters.h"
#include "timemachine/BackupCatalog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both roles sit on column 0 of a row; fill() writes them and chosenBackup() reads them, so the
// two must change together.
constexpr int kBackupIdRole = Qt::UserRole;
constexpr int kPresentRole = Qt::UserRole + 1;

QString changeText(CatalogVersion::Change c)
{
    using C = CatalogVersion::Change;
    // Without a default the compiler can warn when a new Change has no text here.
    switch (c) {
    case C::Appeared:
        return QObject::tr("First appears");
    case C::Changed:
        return QObject::tr("Changed");
    case C::Unchanged:
        return QObject::tr("Unchanged");
    case C::Disappeared:
        return QObject::tr("Gone");
    case C::Returned:
        return QObject::tr("Back again");
    case C::Absent:
        return QObject::tr("Not there");
    }
    return {};
}

} // namespace

VersionsDialog::VersionsDialog(BackupCatalog &catalog, const QString &target,
                               const DateFormatter &dates, const ByteFormatter &bytes,
                               QWidget *parent)
    : QDialog(parent), target(target), dates(dates), bytes(bytes)
{
    // Closing destroys the dialog, so nobody may use a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Versions of %1").arg(QFileInfo(target).fileName()));
    table = new QTreeWidget(this);
    table->setHeaderLabels({tr("Backup"), tr("Change"), tr("Size"), tr("Date Modified")});
    table->setRootIsDecorated(false);
    table->setAccessibleName(tr("Versions"));
    table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *open = buttons->addButton(tr("Open"), QDialogButtonBox::ActionRole);
    QPushButton *show = buttons->addButton(tr("Show in Backup"), QDialogButtonBox::ActionRole);
    open->setAccessibleName(tr("Open this version"));
    auto *layout = new QVBoxLayout(this);
    note = new QLabel(tr("Reading the versions..."), this);
    note->setTextFormat(Qt::PlainText); // the tool's message can look like markup
    layout->addWidget(note);
    layout->addWidget(table);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(&catalog, &BackupCatalog::versionsLoaded, this, &VersionsDialog::fill);
    // With this as context the connection ends with the dialog, which may be closed before the
    // answer comes.
    connect(&catalog, &BackupCatalog::versionsFailed, this,
            [this](const QString &p, const QString &message) {
                // The catalog also reports other paths. Here a plain target would name the
                // constructor's parameter, which is not captured.
                if (p == this->target)
                    note->setText(message);
            });
    // Backups are read-only, so the desktop's application opens the backup's copy as it is.
    connect(open, &QPushButton::clicked, this, [this] {
        if (const QString id = chosenBackup(); !id.isEmpty())
            emit openRequested(id);
    });
    // Activating a row clicks Open, so it passes the same check for an empty id.
    connect(table, &QTreeWidget::itemActivated, open, &QPushButton::click);
    connect(show, &QPushButton::clicked, this, [this] {
        if (const QString id = chosenBackup(); !id.isEmpty())
            emit showRequested(id);
    });
    resize(560, 360);
}

void VersionsDialog::fill(const QString &path, const QList<CatalogVersion> &versions)
{
    if (path != target)
        return;
    note->setText(tr("Every backup, newest first; the changes are in bold."));
    // Walking backwards turns the oldest-first list around: Absent, Appeared, Unchanged,
    // Disappeared is shown as Gone, Unchanged, First appears, Not there, with Gone and First
    // appears in bold.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        auto *row = new QTreeWidgetItem(
            table, {dates.stringFromDate(it->date), changeText(it->change),
                    it->present && it->entry.kind != CatalogKind::Folder
                        ? bytes.stringFromByteCount(it->entry.size)
                        : QString(),
                    it->present ? dates.stringFromDate(it->entry.modified) : QString()});
        row->setData(0, kBackupIdRole, it->backupId);
        row->setData(0, kPresentRole, it->present);
        using C = CatalogVersion::Change;
        if (it->change != C::Unchanged && it->change != C::Absent)
            for (int c = 0; c < table->columnCount(); ++c) {
                QFont f = row->font(c);
                f.setBold(true);
                row->setFont(c, f);
            }
    }
    // The newest backup starts out chosen. With no versions the item is null, no row is current
    // and chosenBackup() returns an empty id.
    table->setCurrentItem(table->topLevelItem(0));
}

QString VersionsDialog::chosenBackup() const
{
    const QTreeWidgetItem *item = table->currentItem();
    return item && item->data(0, kPresentRole).toBool() ? item->data(0, kBackupIdRole).toString()
                                                        : QString();
}
