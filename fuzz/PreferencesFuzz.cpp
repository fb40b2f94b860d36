// The preferences store reading a hand-edited (or damaged) file.
#include "fuzz/FuzzFile.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
FuzzFileCleanup cleanup{"preferences.ini"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = writeFuzzFile("preferences.ini", data, size);
    UserDefaults defaults(QString::fromStdString(path));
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
