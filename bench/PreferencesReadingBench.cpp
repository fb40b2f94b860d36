// The preferences fuzz target's work on one set of inputs, two ways: read in memory as it is
// now, and through a file and QSettings as it was (each input written out, read by QSettings
// through a private copy, then a store opened on the file). The old salvage of a damaged file
// made up to 200 further QSettings readings; that is left out, so the ratio is a floor.
#include "platform/Log.h"
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

namespace {

class DiscardedLog final : public Log
{
public:
    void write(const QString &) override {}
};

// The fuzz target's seeds and a few inputs of the kinds it makes: damaged, hostile, long.
const QList<QByteArray> &inputs()
{
    static const QList<QByteArray> all = [] {
        QList<QByteArray> list;
        QDirIterator it(QStringLiteral(BRINDLEWICK_PREFERENCES_CORPUS), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                list.append(file.readAll());
        }
        list.append("BackupTimeInterval=15\nAndOr=or\nAutoStart=true\nTime1=8\n"
                    "LastBackup=2026-06-14T22:05:00.000Z\nFilesTotal=42\n");
        list.append("Time1=8\nAndOr=\"or\nFilesTotal=42\n[S]\nA=1\\\nB=2\n");
        list.append("Dest=sftp:u\xc2\xa0-oProxyCommand=x@h:/r\nPath=bad\xff\xfe\nM=<b>&</b>\n");
        QByteArray many;
        for (int i = 0; i < 200; ++i)
            many += "Key" + QByteArray::number(i) + "=\"value, " + QByteArray::number(i) + "\"\n";
        list.append(many);
        return list;
    }();
    return all;
}

void readTypedValues(UserDefaults &defaults)
{
    for (const QString &key :
         {QStringLiteral("BackupTimeInterval"), QStringLiteral("IdleTime"), QStringLiteral("Time1"),
          QStringLiteral("AndOr"), QStringLiteral("LastBackup"), QStringLiteral("FilesTotal")}) {
        benchmark::DoNotOptimize(defaults.integerForKey(key));
        benchmark::DoNotOptimize(defaults.stringForKey(key));
        benchmark::DoNotOptimize(defaults.dateForKey(key));
    }
}

void PreferencesFromMemory(benchmark::State &state)
{
    DiscardedLog log;
    for (auto _ : state) {
        for (const QByteArray &bytes : inputs()) {
            const PreferencesFileReading reading = readPreferencesText(bytes);
            if (!reading.whole)
                continue;
            UserDefaults defaults(reading.values, log);
            readTypedValues(defaults);
        }
    }
    state.counters["inputs/s"] = benchmark::Counter(double(state.iterations() * inputs().size()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(PreferencesFromMemory)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PreferencesThroughFile(benchmark::State &state)
{
    DiscardedLog log;
    // In memory where it can be, as the fuzz target kept its files.
    QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/brindlewick-bench-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/brindlewick-bench-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("preferences.ini"));
    for (auto _ : state) {
        for (const QByteArray &bytes : inputs()) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0)
                state.SkipWithError("the input could not be written");
            file.close();
            QTemporaryFile copy(folder.filePath(QStringLiteral("copy-XXXXXX")));
            if (!copy.open() || copy.write(bytes) < 0 || !copy.flush())
                state.SkipWithError("the private copy could not be written");
            const QSettings settings(copy.fileName(), QSettings::IniFormat);
            for (const QString &key : settings.allKeys())
                benchmark::DoNotOptimize(settings.value(key));
            if (!readPreferencesText(bytes).whole)
                continue;
            UserDefaults defaults(path, log);
            readTypedValues(defaults);
        }
    }
    state.counters["inputs/s"] = benchmark::Counter(double(state.iterations() * inputs().size()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(PreferencesThroughFile)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
