// The preferences reader on a hand-edited (or damaged) file: the check that it reads back
// whole, then the store's typed reads of a file that does.
#include "fuzz/FuzzFile.h"
#include "platform/Log.h"
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QStringList>

namespace {
FuzzFileCleanup cleanup{"preferences.ini"};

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
    // The reader's private copies (QTemporaryFile) go where the input goes, in memory: on a
    // disk, closing each rewritten copy waits for it to be written out, and the target then
    // ran at a few dozen inputs a second.
    qputenv("TMPDIR", QByteArray::fromStdString(fuzzFileFolder()));
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = writeFuzzFile("preferences.ini", data, size);
    const QString file = QString::fromStdString(path);
    // A file that is not whole would be moved aside by the store: one reading is enough.
    if (!readPreferencesFile(file).whole)
        return 0;
    DiscardedLog log;
    const UserDefaults defaults(file, log);
    for (const QString &key :
         {QStringLiteral("BackupTimeInterval"), QStringLiteral("IdleTime"), QStringLiteral("Time1"),
          QStringLiteral("AndOr"), QStringLiteral("MinutesUntilNextBackup"),
          QStringLiteral("LastBackup"), QStringLiteral("FilesTotal"),
          QStringLiteral("BytesTotal")}) {
        (void)defaults.integerForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.dateForKey(key);
    }
    return 0;
}
