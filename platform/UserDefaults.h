#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The preferences store: a stored layer that persists and a registration layer of defaults
// that is never written. A read gives the stored value, else the registered default.
// A stored value of the wrong kind (edited by hand) reads as the registered default.
class UserDefaults
{
public:
    // The user's standard store: organisation and application "Brindlewick".
    UserDefaults();
    // A store in the given INI file; tests use a temporary one.
    explicit UserDefaults(const QString &filePath);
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

    QString fileName() const;

private:
    QVariant storedValue(const QString &key) const;

    std::unique_ptr<QSettings> settings;
    QVariantMap registered;
};
