#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class Log;

// The preferences store: a stored layer that persists and a registration layer of defaults
// that is never written. A read gives the stored value, else the registered default.
// A stored value of the wrong kind (edited by hand) reads as the registered default.
// Every change is on disk when the setter returns. An INI file that does not read back whole
// (hand-edited) is never written over: it is moved aside under a dated name, the log names
// it, and the store goes on from what could be read.
class UserDefaults
{
public:
    // The user's standard store: organisation and application "Brindlewick".
    explicit UserDefaults(Log &log);
    // A store in the given INI file; tests use a temporary one.
    UserDefaults(const QString &filePath, Log &log);
    // A store in memory alone, holding the given values at first (a file's reading): nothing
    // is ever written.
    UserDefaults(const QVariantMap &stored, Log &log);
    ~UserDefaults();

    void registerDefaults(const QVariantMap &defaults);

    // The stored value, else the registered default, else a null variant.
    QVariant objectForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QDateTime dateForKey(const QString &key) const;
    bool hasStoredValue(const QString &key) const;

    // A null variant (or an invalid date) removes the stored value.
    void setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setBool(bool value, const QString &key);
    void setString(const QString &value, const QString &key);
    void setDate(const QDateTime &value, const QString &key);
    void removeObject(const QString &key);

    // Empty for a store in memory.
    QString fileName() const;

private:
    // What tells a file changed behind the store's back.
    struct FileState
    {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileState &) const = default;
    };

    void start();
    QVariant storedValue(const QString &key) const;
    // A null value removes the key.
    void store(const QString &key, const QVariant &value);
    void checkChangedFile();
    void replaceDamagedFile(const QVariantMap &values);
    void keepInMemory(const QVariantMap &values);
    FileState currentFileState() const;

    Log &log;
    const std::function<std::unique_ptr<QSettings>()> openSettings;
    const QString checkedPath;           // the INI file checked before use; empty: none
    std::unique_ptr<QSettings> settings; // none: the values live in `memory` alone
    QVariantMap memory;
    QVariantMap registered;
    FileState knownFileState;
};
