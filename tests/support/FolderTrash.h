#pragma once

#include "platform/Trash.h"

#include <QString>
#include <QStringList>

// A trash of the test's own: items are moved into `folder` (under a numbered name when one of
// that name is there), and every move is recorded.
class FolderTrash final : public Trash
{
public:
    explicit FolderTrash(const QString &folder);
    bool moveToTrash(const QString &path, QString *whereNow) override;

    QString folder;
    QStringList moved; // the original paths, in order
    bool refuse = false;
};
