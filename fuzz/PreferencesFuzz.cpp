// The preferences reader on a hand-edited (or damaged) file: the check that it reads back
// whole, then the store's typed reads of a file that does.
#include "fuzz/FuzzFile.h"
#include "platform/Log.h"
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
FuzzFileCleanup cleanup{"preferences.ini"};

class DiscardedLog final : public Log
{
public:
    void write(const QString &) override {}
};
} // namespace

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
         {QStringLiteral("BackupTimeInterval"), QStringLiteral("IdleTime"),
          QStringLiteral("Time1"), QStringLiteral("AndOr"),
          QStringLiteral("MinutesUntilNextBackup"), QStringLiteral("LastBackup"),
          QStringLiteral("FilesTotal"), QStringLiteral("BytesTotal")}) {
        (void)defaults.integerForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.dateForKey(key);
    }
    return 0;
}
