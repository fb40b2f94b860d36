#pragma once

#include "timemachine/BackupCatalog.h"

#include <QObject>
#include <QStringList>
#include <functional>

class Trash;

// What to do when the place an item is restored to is taken.
// Never 0, which is what a dialog closed with Esc answers.
enum class ConflictChoice { KeepBoth = 1, Replace, Skip };

// Restores items one after the other through the catalog: each to `folder/name`, and where
// something of that name is there, as the user chooses for it or for all. "Replace" moves the
// current item to the trash first and puts it back should the restore fail or be stopped.
class RestoreQueue : public QObject
{
    Q_OBJECT
public:
    struct Item
    {
        CatalogBackup backup;
        QString path;   // in the backup, the user's own absolute path
        QString folder; // where it goes
        CatalogKind kind = CatalogKind::File;
        qint64 size = 0; // when known (files), for the progress before restic tells
    };
    // Asked for a taken target; `applyToAll` set true makes the answer hold for the rest.
    using Asker =
        std::function<ConflictChoice(const QString &target, bool isFolder, bool *applyToAll)>;

    RestoreQueue(BackupCatalog &catalog, Trash &trash, Asker asker, QObject *parent = nullptr);

    void start(const QList<Item> &items);
    void stop();
    void setAsker(Asker a) { asker = std::move(a); }
    bool running() const { return current >= 0; }

signals:
    void progress(qint64 bytes, qint64 total);
    // The items that are now in place, and one line for each that is not.
    void finished(const QStringList &restored, const QStringList &problems, bool stopped);

private:
    void next();
    void itemEnded(bool stopped, const QString &error);
    void itemProgress(qint64 bytes, qint64 total);
    void putBack();

    BackupCatalog &catalog;
    Trash &trash;
    Asker asker;
    QList<Item> items;
    int current = -1;
    bool haveChoiceForAll = false;
    ConflictChoice choiceForAll = ConflictChoice::Skip;
    QString target, trashedFrom, trashedTo;
    qint64 doneBytes = 0, currentBytes = 0, currentTotal = 0;
    QStringList restored, problems;
};
