// One line of restic's JSON output, as the worker reads it while a backup runs, and the
// answers of the short restic queries around a backup.
#include "BackupList.h"
#include "Json.h"
#include "ResticProgress.h"
#include "ResticQueries.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    (void)tmutil::readResticLine(line);
    (void)tmutil::repositoryIdFrom(line);
    (void)tmutil::listsSnapshot(line, "a9b7d618");
    (void)tmutil::readSnapshotListing(line, "brindlewick", "host");
    (void)tmutil::listedIds(line);
    (void)tmutil::resticTime(line);
    const auto message = tmutil::json::parse(line);
    if (!message)
        return 0;
    (void)tmutil::progressFromStatus(*message);
    (void)tmutil::progressFromSummary(*message);
    return 0;
}
