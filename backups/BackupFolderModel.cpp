/*
 * Lists one backup folder as a flat, sortable table. setEntries() stores the entries and checks
 * which of them are absent from the disk; refilter() then builds `shown`, the row order, as
 * indices into `all` and `missingNow`. Filtering and sorting change only `shown`, so the two
 * source lists stay parallel, and row lookups go through it.
 */
#include "backups/BackupFolderModel.h"

#include "platform/Formatters.h"

#include <QApplication>
#include <QCollator>
#include <QFileInfo>
#include <QFont>
#include <QMimeDatabase>
#include <QStyle>
#include <algorithm>

BackupFolderModel::BackupFolderModel(const DateFormatter &dates, const ByteFormatter &bytes,
                                     QObject *parent)
    : QAbstractTableModel(parent), dates(dates), bytes(bytes)
{
}

void BackupFolderModel::setEntries(const QString &path, const QList<CatalogEntry> &entries)
{
    beginResetModel();
    folder = path;
    all = entries;
    missingNow.clear();
    missingNow.reserve(all.size());
    // exists() follows links and is false for a link whose target is gone. The isSymLink() test
    // keeps such a link from counting as missing, since the link itself is still there.
    for (const CatalogEntry &e : all) {
        const QFileInfo now(pathOfEntry(e));
        missingNow.append(!now.exists() && !now.isSymLink());
    }
    endResetModel();
    refilter();
}

// The root already ends in a slash: "etc" in "/" gives "/etc", while "u" in "/home" gives
// "/home/u".
QString BackupFolderModel::pathOfEntry(const CatalogEntry &e) const
{
    return folder == u"/" ? u'/' + e.name : folder + u'/' + e.name;
}

QString BackupFolderModel::pathOf(int row) const
{
    return pathOfEntry(entry(row));
}

// Searches only the listed rows, by exact name, so an entry hidden by the missing filter gives -1
// too.
int BackupFolderModel::rowNamed(const QString &name) const
{
    for (int r = 0; r < shown.size(); ++r)
        if (all[shown[r]].name == name)
            return r;
    return -1;
}

void BackupFolderModel::setOnlyMissing(bool only)
{
    onlyMissing = only;
    refilter();
}

// Rebuilds the row order from scratch. The reset drops a view's selection, as row numbers mean
// other entries afterwards.
void BackupFolderModel::refilter()
{
    beginResetModel();
    shown.clear();
    for (int i = 0; i < all.size(); ++i)
        if (!onlyMissing || missingNow[i])
            shown.append(i);
    QCollator collator;
    // Digits compare as numbers, so "file2" comes before "file10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        const CatalogEntry &x = all[a], &y = all[b];
        // Folders first, as file managers list them.
        const bool xf = x.kind == CatalogKind::Folder, yf = y.kind == CatalogKind::Folder;
        // Decided before the sort order is looked at, so folders stay on top in descending order
        // as well.
        if (xf != yf)
            return xf;
        // A three-way result: -1, 0 or 1. Equal sizes or dates, and the Name column itself, leave
        // 0 and are settled by name below.
        int c = sortColumn == Size       ? (x.size < y.size ? -1 : x.size > y.size)
                : sortColumn == Modified ? (x.modified < y.modified ? -1 : x.modified > y.modified)
                                         : 0;
        if (c == 0)
            c = collator.compare(x.name, y.name);
        // Equal entries give false in both directions, which the sort requires; negating the
        // ascending result would break that.
        return sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    endResetModel();
}

// The choice is remembered, so the next folder is sorted the same way.
void BackupFolderModel::sort(int column, Qt::SortOrder order)
{
    sortColumn = column;
    sortOrder = order;
    refilter();
}

int BackupFolderModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children: a valid parent is a row, so the count is 0.
    return parent.isValid() ? 0 : int(shown.size());
}

int BackupFolderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QIcon BackupFolderModel::iconFor(const CatalogEntry &e) const
{
    if (e.kind == CatalogKind::Folder)
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    // Lower case lets "a.PDF" and "b.pdf" share one cached icon.
    const QString suffix = QFileInfo(e.name).suffix().toLower();
    auto it = iconsBySuffix.constFind(suffix);
    if (it != iconsBySuffix.constEnd())
        return *it;
    static const QMimeDatabase mimes;
    // Judged by the name alone; the file's content is not opened.
    const QMimeType type = mimes.mimeTypeForFile(e.name, QMimeDatabase::MatchExtension);
    // Tries the theme's icon for the exact type, then its generic one, then the style's plain file
    // icon.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    iconsBySuffix.insert(suffix, icon);
    return icon;
}

QVariant BackupFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shown.size())
        return {};
    const CatalogEntry &e = all[shown[index.row()]];
    const bool gone = missingNow[shown[index.row()]];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == Name)
            return e.name;
        if (index.column() == Size)
            return e.kind == CatalogKind::Folder ? QStringLiteral("--")
                                                 : bytes.stringFromByteCount(e.size);
        return dates.stringFromDate(e.modified);
    case Qt::DecorationRole:
        return index.column() == Name ? QVariant(iconFor(e)) : QVariant();
    case Qt::FontRole: {
        // An empty value leaves the view's own font; only missing entries are set in italics.
        if (!gone)
            return {};
        QFont font;
        font.setItalic(true);
        return font;
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return gone ? tr("Missing now") : QVariant();
    case MissingRole:
        return gone;
    default:
        return {};
    }
}

QVariant BackupFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == Name ? tr("Name") : section == Size ? tr("Size") : tr("Date Modified");
}
