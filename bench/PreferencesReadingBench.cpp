// The preferences fuzz target's work on one set of inputs, two ways: read in memory as it is
// now, and through files and QSettings as it was: each input written out; the check that it
// reads back whole made by QSettings on a private copy, and for a damaged file again on a copy
// for each line, or run of lines, its salvage reads; a whole file checked once more by the
// store, which then opened QSettings on it.
#include "platform/Log.h"
#include "platform/PreferencesFile.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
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

// One reading by QSettings, through a copy of its own: it keeps what it read of a path.
void readThroughFile(const QByteArray &text, const QString &folder)
{
    QTemporaryFile copy(folder + QStringLiteral("/copy-XXXXXX"));
    if (!copy.open() || copy.write(text) < 0 || !copy.flush())
        return;
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        if (!key.isEmpty())
            benchmark::DoNotOptimize(settings.value(key));
}

bool mayHideABinaryValue(const QByteArray &line)
{
    if (line.contains('@'))
        return true;
    for (qsizetype i = line.indexOf('\\'); i >= 0 && i + 1 < line.size();
         i = line.indexOf('\\', i + 2))
        if (line[i + 1] == 'x' || line[i + 1] == 'X' || (line[i + 1] >= '0' && line[i + 1] <= '7'))
            return true;
    return false;
}

bool standsAlone(const QByteArray &line)
{
    const QByteArray key = line.left(line.indexOf('='));
    return !line.contains('"') && !line.endsWith('\\') && !key.contains('/') &&
           !key.contains('\\') && !key.contains('%');
}

// The check as it was: the kept lines read at once, and a damaged file's key lines again, a
// run of lines that stand alone in one reading, any other line alone (200 at most).
void checkThroughFiles(const QByteArray &bytes, const QString &folder)
{
    QList<QByteArray> kept = bytes.split('\n');
    kept.removeIf(mayHideABinaryValue);
    readThroughFile(kept.join('\n'), folder);
    if (readPreferencesText(bytes).whole)
        return;
    QByteArray section = "[General]";
    QByteArray run;
    QSet<QByteArray> runKeys;
    const auto flush = [&] {
        if (!run.isEmpty())
            readThroughFile(section + '\n' + run, folder);
        run.clear();
        runKeys.clear();
    };
    int read = 0;
    for (const QByteArray &untrimmed : std::as_const(kept)) {
        const QByteArray line = untrimmed.trimmed();
        if (line.startsWith('[')) {
            flush();
            section = line;
        } else if (line.isEmpty() || line.startsWith(';') || !line.contains('=')) {
            continue;
        } else if (++read > 200) {
            break;
        } else if (standsAlone(section) && standsAlone(line)) {
            const QByteArray key = line.left(line.indexOf('=')).trimmed().toLower();
            if (runKeys.contains(key))
                flush();
            runKeys.insert(key);
            run += line + '\n';
        } else {
            flush();
            readThroughFile(section + '\n' + line + '\n', folder);
        }
    }
    flush();
}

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
            checkThroughFiles(bytes, folder.path());
            if (!readPreferencesText(bytes).whole)
                continue;
            checkThroughFiles(bytes, folder.path());
            UserDefaults defaults(path, log);
            readTypedValues(defaults);
        }
    }
    state.counters["inputs/s"] = benchmark::Counter(double(state.iterations() * inputs().size()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(PreferencesThroughFile)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
