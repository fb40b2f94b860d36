// One line of restic's JSON output, as the worker reads it while a backup runs.
#include "Json.h"
#include "ResticProgress.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    const auto message = tmutil::json::parse(line);
    if (!message)
        return 0;
    (void)tmutil::progressFromStatus(*message);
    (void)tmutil::progressFromSummary(*message);
    return 0;
}
