#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The name under which "Keep Both" puts a restored item beside the current one: the backup's
// date before the extension, "letter (2026-12-19 15.01).odt"; a folder or a name without an
// extension gets it at the end. When that name is taken too, a number follows the date.
QString keepBothName(const QString &name, const QDateTime &backupDate, bool isFolder,
                     const std::function<bool(const QString &)> &taken);
