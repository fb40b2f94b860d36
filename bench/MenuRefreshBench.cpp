#include "app/HWAppDelegate.h"
#include "timemachine/ToolClient.h"
#include "tests/support/FakeTmutil.h"
#include "tests/support/StatusDocuments.h"
#include "tests/support/TestPlatform.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray copyingBackup()
{
    return running(phase("Copying") + percent("<real>0.4567</real>") +
                   progress(1200, 4000, 350'000'000, 1'200'000'000));
}

// One refresh of the status menu: the tool's run plus everything the update adds to it.
void MenuRefresh(benchmark::State &state)
{
    TestPlatform test;
    FakeTmutil tmutil;
    HWAppDelegate controller(test.platform());
    controller.toolClient->setToolFound(true);
    controller.loadMainInterface();
    tmutil.setStatus(propertyListDocument(copyingBackup()));
    for (auto _ : state)
        controller.updateStatus();
}
BENCHMARK(MenuRefresh)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same fixture tool run bare and read to the end: the floor a refresh cannot go below.
void BareToolRun(benchmark::State &state)
{
    FakeTmutil tmutil;
    tmutil.setStatus(propertyListDocument(copyingBackup()));
    const UnixTask task(std::chrono::seconds(10));
    for (auto _ : state)
        benchmark::DoNotOptimize(task.run(FakeTmutil::path(), {"status", "-X"}, false));
}
BENCHMARK(BareToolRun)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
