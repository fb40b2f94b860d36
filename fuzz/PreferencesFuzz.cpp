// The preferences reader on a hand-edited (or damaged) file: the check that it reads back
// whole, then the store's typed reads of a file that does. All in memory: the reading of the
// bytes is the one the store makes of its file, and the store is the one the app uses.
#include "platform/Log.h"
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QStringList>

namespace {
class DiscardedLog final : public Log
{
public:
    void write(const QString &) override {}
};
} // namespace

// The app reads its preferences with a GUI application in place; so does this target, so that
// a stored value of a GUI type is read as the app would read it.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const PreferencesFileReading reading = readPreferencesText(bytes);
    // A file that is not whole would be moved aside by the store: one reading is enough.
    if (!reading.whole)
        return 0;
    DiscardedLog log;
    UserDefaults defaults(reading.values, log);
    defaults.registerDefaults({{QStringLiteral("AndOr"), QStringLiteral("and")},
                               {QStringLiteral("IdleTime"), qint64(-1)}});
    for (const QString &key :
         {QStringLiteral("BackupTimeInterval"), QStringLiteral("IdleTime"), QStringLiteral("Time1"),
          QStringLiteral("AndOr"), QStringLiteral("MinutesUntilNextBackup"),
          QStringLiteral("LastBackup"), QStringLiteral("AutoStart"), QStringLiteral("FilesTotal"),
          QStringLiteral("BytesTotal")}) {
        (void)defaults.integerForKey(key);
        (void)defaults.boolForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.dateForKey(key);
        (void)defaults.objectForKey(key);
    }
    // Changes read back, as the scheduler's countdown and a cancelled backup make them.
    const QString countdown = QStringLiteral("MinutesUntilNextBackup");
    defaults.setInteger(defaults.integerForKey(countdown), countdown);
    (void)defaults.integerForKey(countdown);
    defaults.setObject(QVariant(), QStringLiteral("LastBackup"));
    (void)defaults.dateForKey(QStringLiteral("LastBackup"));
    return 0;
}
