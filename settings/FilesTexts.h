#pragma once

#include <QString>

// The Files pane's and the destination dialog's texts about sizes: "8.4 GB", "420 MB".
// Decimal units as file managers show them, one decimal below ten.
QString approximateBytes(qint64 bytes);
// "About 8.4 GB in 123,456 files will be backed up"
QString estimateSentence(qint64 files, qint64 bytes);
// "Counting... 12,345 files, 1.2 GB so far"
QString countingSentence(qint64 files, qint64 bytes);

// A destination with less free space than the first backup needs: the warning before the
// destination is stored ("This disk has 64 MB free; the first backup needs about 420 MB"),
// or an empty text when it has room or either figure is unknown (negative).
QString tooSmallWarning(qint64 freeBytes, qint64 neededBytes);
