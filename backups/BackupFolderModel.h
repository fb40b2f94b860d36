#pragma once

#include "timemachine/BackupCatalog.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

class ByteFormatter;
class DateFormatter;

// One folder of one backup: name, size and modified date, the desktop's icon by type, and a
// mark on what is no longer at its place now. With `onlyMissing` only those are listed.
class BackupFolderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name, Size, Modified, ColumnCount };
    static constexpr int MissingRole = Qt::UserRole + 1;

    BackupFolderModel(const DateFormatter &dates, const ByteFormatter &bytes,
                      QObject *parent = nullptr);

    // `folder` is the user's own path of the folder the entries are in.
    void setEntries(const QString &folder, const QList<CatalogEntry> &entries);
    void setOnlyMissing(bool only);
    const CatalogEntry &entry(int row) const { return all[shown[row]]; }
    bool missing(int row) const { return missingNow[shown[row]]; }
    QString pathOf(int row) const;
    int rowNamed(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void refilter();
    QString pathOfEntry(const CatalogEntry &e) const;
    QIcon iconFor(const CatalogEntry &e) const;

    const DateFormatter &dates;
    const ByteFormatter &bytes;
    QString folder;
    QList<CatalogEntry> all;
    QList<bool> missingNow;
    QList<int> shown;
    bool onlyMissing = false;
    int sortColumn = Name;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    mutable QHash<QString, QIcon> iconsBySuffix;
};
