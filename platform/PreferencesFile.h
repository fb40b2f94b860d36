#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// What reading a preferences file in the INI form gave: its values, and whether every key
// line of the file came back. A stray quote or a trailing backslash in a hand-edited value
// makes the reader swallow the lines after it; such a file is not whole.
struct PreferencesFileReading
{
    QVariantMap values;
    bool whole = true;
};

// Reads the file at the path; a missing or empty file reads as whole and empty. Lines that
// could make the INI reader decode a binary value are left out (the file is then not whole),
// and so is a file past 1 MiB.
PreferencesFileReading readPreferencesFile(const QString &path);

// The same reading of a file's bytes, in memory. Safe on any bytes: the entry point for fuzzing.
PreferencesFileReading readPreferencesText(const QByteArray &bytes);

// Renames the file to "<name>.damaged-<yyyyMMdd-HHmmss>" beside it (with a counter when that
// name is taken). Returns the new path, or an empty text when it could not be moved.
QString setPreferencesFileAside(const QString &path, const QDateTime &when);
