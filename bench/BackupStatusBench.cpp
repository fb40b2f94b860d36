/*
 * Measures what the client's status() costs beyond running the tool. Both benchmarks use the same
 * fixture and the same copying document; one goes through the client, the other only runs the
 * process and takes its output. The difference between the two times is the client's own share.
 */
#include "tests/support/BackupParts.h"

#include <benchmark/benchmark.h>

namespace {

// What the tool prints while a backup copies files.
const QByteArray copyingStatus = propertyListDocument(
    "<key>BackupPhase</key><string>Copying</string>"
    "<key>ClientID</key><string>com.apple.backupd</string>"
    "<key>DateOfStateChange</key><date>2026-06-15T08:00:00Z</date>"
    "<key>DestinationID</key><string>5A1C2F3E-0B7D-4C1A-9E2B-6F8D3C4B5A69</string>"
    "<key>DestinationMountPoint</key><string>/Volumes/Backups</string>"
    "<key>Percent</key><real>0.4213</real>"
    "<key>Progress</key><dict>"
    "<key>TimeRemaining</key><integer>754</integer>"
    "<key>_raw_Percent</key><real>0.4213</real>"
    "<key>_raw_totalBytes</key><integer>8589934592</integer>"
    "<key>bytes</key><integer>3618979840</integer>"
    "<key>files</key><integer>48211</integer>"
    "<key>totalBytes</key><integer>8589934592</integer>"
    "<key>totalFiles</key><integer>114430</integer>"
    "</dict>"
    "<key>Running</key><integer>1</integer>"
    "<key>Stopping</key><integer>0</integer>");

// Members are built in the order declared, so test must stay above found, which is constructed
// from it.
struct Setup
{
    Setup() { tool.setStatus(copyingStatus); }
    TestPlatform test;
    FakeTmutil tool;
    FoundToolClient found{test};
};

void BM_BackupStatus(benchmark::State &state)
{
    // Built before the loop, so preparing the fixture is not timed.
    Setup setup;
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.found.client.status());
}

// The floor: spawning the same fixture and reading its output, with nothing else.
void BM_SpawnAndRead(benchmark::State &state)
{
    Setup setup;
    const QString path = FakeTmutil::path();
    const QStringList arguments{"status", "-X"};
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.test.unixTask.run(path, arguments, false));
}

// Real time, because the work of a child process does not show in this process's CPU time.
BENCHMARK(BM_BackupStatus)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_SpawnAndRead)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
