#pragma once

#include <QDialog>

class BackupCatalog;
class ByteFormatter;
class DateFormatter;
class QLabel;
class QTreeWidget;
struct CatalogVersion;

// The versions of one path: every backup, newest first, the ones where it changed, first
// appears or is gone in bold. It asks the window to open a version or show it in its backup.
class VersionsDialog : public QDialog
{
    Q_OBJECT
public:
    VersionsDialog(BackupCatalog &catalog, const QString &target, const DateFormatter &dates,
                   const ByteFormatter &bytes, QWidget *parent);

signals:
    void openRequested(const QString &backupId);
    void showRequested(const QString &backupId);

private:
    void fill(const QString &path, const QList<CatalogVersion> &versions);
    // The chosen row's backup, empty when the path is not in it.
    QString chosenBackup() const;

    QString target;
    const DateFormatter &dates;
    const ByteFormatter &bytes;
    QTreeWidget *table = nullptr;
    QLabel *note = nullptr;
};
