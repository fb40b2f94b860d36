#include "platform/UserDefaults.h"

#include <optional>

namespace {

// Values come back from the INI form as text; each typed read accepts its own kind only.
std::optional<qint64> asInteger(const QVariant &value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (ok)
        return number;
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    return std::nullopt;
}

std::optional<bool> asBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> asString(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<QDateTime> asDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime();
    const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (date.isValid())
        return date;
    return std::nullopt;
}

template <typename T>
T read(const QVariant &stored, const QVariant &registered,
       std::optional<T> (*convert)(const QVariant &), T fallback)
{
    if (const auto value = convert(stored))
        return *value;
    if (const auto value = convert(registered))
        return *value;
    return fallback;
}

} // namespace

UserDefaults::UserDefaults()
    : settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Brindlewick"),
                                           QStringLiteral("Brindlewick")))
{
}

UserDefaults::UserDefaults(const QString &filePath)
    : settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        registered.insert(it.key(), it.value());
}

QVariant UserDefaults::storedValue(const QString &key) const
{
    return settings->value(key);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    const QVariant stored = storedValue(key);
    return stored.isValid() ? stored : registered.value(key);
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return read<qint64>(storedValue(key), registered.value(key), asInteger, 0);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return read<bool>(storedValue(key), registered.value(key), asBool, false);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    return read<QString>(storedValue(key), registered.value(key), asString, QString());
}

QDateTime UserDefaults::dateForKey(const QString &key) const
{
    return read<QDateTime>(storedValue(key), registered.value(key), asDate, QDateTime());
}

bool UserDefaults::hasStoredValue(const QString &key) const
{
    return settings->contains(key);
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (value.isNull()) {
        removeObject(key);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        setBool(value.toBool(), key);
        break;
    case QMetaType::QDateTime:
        setDate(value.toDateTime(), key);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        setInteger(value.toLongLong(), key);
        break;
    default:
        settings->setValue(key, value);
    }
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    settings->setValue(key, QString::number(value));
}

void UserDefaults::setBool(bool value, const QString &key)
{
    settings->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void UserDefaults::setString(const QString &value, const QString &key)
{
    settings->setValue(key, value);
}

void UserDefaults::setDate(const QDateTime &value, const QString &key)
{
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    settings->setValue(key, value.toUTC().toString(Qt::ISODateWithMs));
}

void UserDefaults::removeObject(const QString &key)
{
    settings->remove(key);
}

QString UserDefaults::fileName() const
{
    return settings->fileName();
}
