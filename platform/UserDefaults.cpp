/*
 * Keeps preferences by key, either in QSettings or, while `settings` is null, in the `memory` map.
 * With a path to check, start() has the file read back before QSettings opens it, and a damaged
 * one is moved aside and rebuilt from its readable values. The setters all end in store(), which
 * for a file looks for outside edits first and syncs after the write. The typed getters try the
 * stored value, then the registered default, then a fixed fallback, so a value of the wrong kind
 * counts as missing.
 */
#include "platform/UserDefaults.h"

#include "platform/Log.h"
#include "platform/NativeSettingsForm.h"
#include "platform/PreferencesFile.h"

#include <QFileInfo>
#include <optional>

namespace {

// Values come back from the INI form as text; each typed read accepts its own kind only.
std::optional<qint64> asInteger(const QVariant &value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    // " 42 " reads as 42, while "4.5" and an empty text are refused.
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
    // QSettings returns a list for an INI value with unquoted commas; that is refused too.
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

// QSettings' spelling of a key: no empty levels, no slash at either end.
QString normalizedKey(const QString &key)
{
    // "/a//b/" becomes "a/b" and "/" becomes empty; a key without such slashes is returned without
    // being split. The test for the last character comes first, so key[i + 1] stays in range.
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key[i] == u'/' && (i == 0 || i == key.size() - 1 || key[i + 1] == u'/'))
            return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
    return key;
}

// A stored "abc" read as an integer gives way to a registered 5, and to 0 when nothing usable is
// registered.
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

UserDefaults::UserDefaults(Log &log)
    : log(log), openSettings([] {
          // Kept as a function, because the store is opened only after the check, and anew after a
          // damaged file is moved away.
          return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Brindlewick"),
                                             QStringLiteral("Brindlewick"));
      }),
      checkedPath(
          nativeSettingsIniPath(QStringLiteral("Brindlewick"), QStringLiteral("Brindlewick")))
{
    start();
}

UserDefaults::UserDefaults(const QString &filePath, Log &log)
    : log(log), openSettings([filePath] {
          return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
      }),
      checkedPath(filePath)
{
    start();
}

UserDefaults::UserDefaults(const QVariantMap &stored, Log &log) : log(log)
{
    keepInMemory(stored);
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::keepInMemory(const QVariantMap &values)
{
    settings.reset();
    const auto plain = [&values] {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!it->isValid() || it.key().isEmpty() || normalizedKey(it.key()) != it.key())
                return false;
        return true;
    };
    if (plain()) {
        memory = values; // shared, not copied
        return;
    }
    // As QSettings stores them one after the other: respelt, and the later of two spellings wins.
    memory.clear();
    // Keys come in sorted order: "/a" = 1 and "a" = 2 leave a = 2.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it->isValid() && !normalizedKey(it.key()).isEmpty())
            memory.insert(normalizedKey(it.key()), it.value());
}

// The file is read safely first: the INI reader opens it only once it reads back whole.
void UserDefaults::start()
{
    if (checkedPath.isEmpty()) {
        settings = openSettings();
        return;
    }
    // Taken before the reading, so that an edit made during it shows up as a change at the next
    // write.
    knownFileState = currentFileState();
    const PreferencesFileReading reading = readPreferencesFile(checkedPath);
    if (reading.whole) {
        settings = openSettings();
        return;
    }
    replaceDamagedFile(reading.values);
}

UserDefaults::FileState UserDefaults::currentFileState() const
{
    const QFileInfo info(checkedPath);
    if (!info.exists())
        return FileState{};
    // The metadata time also catches an edit that keeps the size and sets the old modification
    // time back.
    return FileState{true, info.size(), info.lastModified(), info.metadataChangeTime()};
}

// Before a write, a file someone changed since the store last wrote it is checked again.
void UserDefaults::checkChangedFile()
{
    if (checkedPath.isEmpty() || !settings)
        return;
    const FileState state = currentFileState();
    if (state == knownFileState)
        return;
    knownFileState = state;
    if (!state.exists)
        return;
    const PreferencesFileReading reading = readPreferencesFile(checkedPath);
    if (reading.whole)
        return;
    // What the store holds, with the edit's readable part over it.
    QVariantMap values;
    for (const QString &key : settings->allKeys())
        if (!key.isEmpty())
            values.insert(key, settings->value(key));
    // With a = 1 and b = 2 in the store and only b = 3 readable, the result is a = 1 and b = 3. A
    // key the edit deleted comes back, as it cannot be told from an unreadable one.
    values.insert(reading.values);
    replaceDamagedFile(values);
}

void UserDefaults::replaceDamagedFile(const QVariantMap &values)
{
    const QString aside = setPreferencesFileAside(checkedPath, QDateTime::currentDateTime());
    if (aside.isEmpty()) {
        // Never written over, never handed to the INI reader: this session keeps its
        // preferences in memory.
        keepInMemory(values);
        log.write(QStringLiteral("The preferences file %1 does not read back whole and cannot "
                                 "be moved aside; changes are not saved until it is fixed")
                      .arg(checkedPath));
        return;
    }
    settings = openSettings();
    log.write(QStringLiteral("The preferences file did not read back whole; it was moved to "
                             "%1 and a new one started from what could be read")
                  .arg(aside));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings->setValue(it.key(), it.value());
    settings->sync();
    // Taken after the sync, so that the store's own write does not pass for an outside edit.
    knownFileState = currentFileState();
}

void UserDefaults::store(const QString &key, const QVariant &value)
{
    if (!settings) {
        // Null means removal. Keys are respelt here because QSettings does so itself, so "a//b"
        // and "a/b" name one entry either way.
        if (value.isNull())
            memory.remove(normalizedKey(key));
        else
            memory.insert(normalizedKey(key), value);
        return;
    }
    checkChangedFile();
    if (value.isNull())
        settings->remove(key);
    else
        settings->setValue(key, value);
    // At once, not at the next turn of the event loop: a kill or a logout loses nothing shown.
    settings->sync();
    knownFileState = currentFileState();
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    // Later calls add to earlier ones and replace equal keys. Keys are kept as spelt, so a lookup
    // must use the same spelling.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        registered.insert(it.key(), it.value());
}

QVariant UserDefaults::storedValue(const QString &key) const
{
    return settings ? settings->value(key) : memory.value(normalizedKey(key));
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    const QVariant stored = storedValue(key);
    // A number set by setInteger() comes back as text here, while a registered default keeps its
    // type.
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
    // A registered default does not count.
    return settings ? settings->contains(key) : memory.contains(normalizedKey(key));
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (value.isNull()) {
        removeObject(key);
        return;
    }
    // These kinds take the text form of their typed setters, so the typed getters can read them;
    // the rest is stored unchanged.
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
        store(key, value);
    }
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    store(key, QString::number(value));
}

void UserDefaults::setBool(bool value, const QString &key)
{
    store(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void UserDefaults::setString(const QString &value, const QString &key)
{
    store(key, value);
}

void UserDefaults::setDate(const QDateTime &value, const QString &key)
{
    // An invalid date clears the entry, and the registered default shows again.
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    // UTC keeps the moment the same when the time zone changes; dateForKey() then returns it in
    // UTC, not local time.
    store(key, value.toUTC().toString(Qt::ISODateWithMs));
}

void UserDefaults::removeObject(const QString &key)
{
    store(key, QVariant());
}

QString UserDefaults::fileName() const
{
    // Empty while the preferences live in memory only.
    return settings ? settings->fileName() : QString();
}
