#include "app/HWAppDelegate.h"
#include "timemachine/ToolClient.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/StatusDocuments.h"
#include "tests/support/TestPlatform.h"

#include <benchmark/benchmark.h>

namespace {

// An idle document as the stand-in prints it after a failed backup.
QByteArray idleWithLastResult()
{
    return idle +
           "<key>LastResult</key><dict><key>Date</key><date>2026-06-15T07:00:00Z</date>"
           "<key>ExitStatus</key><integer>1</integer><key>Message</key><string>The repository "
           "password for \"main\" is wrong: restic could not open the repository.</string>"
           "<key>DestinationID</key><string>5E7A0C3C-0000-4000-8000-000000000001</string>"
           "<key>LastSuccessDate</key><date>2026-06-14T07:00:00Z</date></dict>";
}

void refresh(benchmark::State &state, const QByteArray &document)
{
    TestPlatform test;
    FakeTmutil tmutil;
    HWAppDelegate controller(test.platform());
    controller.toolClient->setToolFound(true);
    controller.loadMainInterface();
    tmutil.setStatus(propertyListDocument(document));
    for (auto _ : state)
        controller.updateStatus();
}

// A refresh that reads, checks and shows how the last backup ended...
void RefreshWithLastResult(benchmark::State &state)
{
    refresh(state, idleWithLastResult());
}
BENCHMARK(RefreshWithLastResult)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ...against the same refresh of a document without it.
void RefreshWithoutLastResult(benchmark::State &state)
{
    refresh(state, idle);
}
BENCHMARK(RefreshWithoutLastResult)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
