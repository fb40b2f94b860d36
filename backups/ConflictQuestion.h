#pragma once

#include "backups/RestoreQueue.h"

class QDialog;
class QWidget;

// The question a restore asks when the place of an item is taken: "Keep Both", "Replace"
// (the current one goes to the trash) or "Skip", for this item or, ticked, for all.
ConflictChoice askConflict(QWidget *parent, const QString &target, bool isFolder, bool *applyToAll);

// The same question as a dialog that is not yet shown; its result() is the choice's
// ConflictChoice value, and its "applyToAll" property the box.
QDialog *conflictDialog(QWidget *parent, const QString &target, bool isFolder);
