#pragma once

#include <QSettings>
#include <QTemporaryFile>
#include <QVariantMap>

// What the INI reader itself gives for the bytes, every key it lists, read from a file of
// their own (a fresh name each time: the reader keeps what it read of a path).
inline QVariantMap readAllByTheIniReader(const QByteArray &bytes)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) < 0 || !file.flush())
        return {};
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

inline QVariantMap readByTheIniReader(const QByteArray &bytes)
{
    QVariantMap values = readAllByTheIniReader(bytes);
    values.remove(QString()); // the store has no key without a name
    return values;
}
